/*
 * Lays out the vote page and links it to the board and the run. A button press goes through the
 * reporter's guard to a VoteRun command; the page itself changes only when signals come back, with
 * VoteRun::changed leading to showState and VoteBoard::textsChanged to showTexts. The grid's model
 * and the chart follow the board on their own, so neither method touches them. Saving the CSV is
 * the one command with a step of its own here, the choice of a path.
 */
#include "VoteTab.h"

#include "startup/ErrorReporter.h"
#include "vote/VoteBoard.h"
#include "vote/VoteRun.h"
#include "vote/ui/VoteChart.h"
#include "vote/ui/VoteGridModel.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The families are tried in order, so a system without Gulim falls back to one of the Nanum fonts.
// The size is in pixels and does not follow the screen's DPI.
QFont gulim(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("Gulim"), QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel *blueLabel(const QString &name, int pixels, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(gulim(pixels, true));
    // The palette is copied, changed and set back, which colours this label alone.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}
} // namespace

VoteTab::VoteTab(VoteBoard &board, VoteRun &run, ErrorReporter &reporter, QWidget *parent)
    : QWidget(parent), m_board(board), m_run(run), m_reporter(reporter)
{
    setObjectName(QStringLiteral("tabVote"));
    lb_vote = blueLabel(QStringLiteral("lb_vote"), 18, this);
    VoteTotal = blueLabel(QStringLiteral("VoteTotal"), 13, this);

    questionEdit = new QPlainTextEdit(this);
    questionEdit->setObjectName(QStringLiteral("questionEdit"));
    questionEdit->setReadOnly(true);
    questionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    questionEdit->setFixedHeight(54);
    questionEdit->setFont(gulim(13));
    QPalette face = questionEdit->palette();
    // The read-only question gets the window's colour as its background, so it does not look like
    // a field to type in.
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    questionEdit->setPalette(face);

    dgVote = new QTableView(this);
    dgVote->setObjectName(QStringLiteral("dgVote"));
    // The model is bound to the board's own table, the same one whose resets the chart listens to.
    model = new VoteGridModel(m_board.table(), this);
    dgVote->setModel(model);
    dgVote->setFont(gulim(13));
    dgVote->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgVote->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgVote->verticalHeader()->hide();
    dgVote->verticalHeader()->setDefaultSectionSize(20);
    dgVote->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The answer column gives up room to the chart beside the grid.
    QHeaderView *columns = dgVote->horizontalHeader();
    columns->setMinimumSectionSize(30);
    dgVote->setColumnWidth(0, 40);
    // Columns 0 and 2 are fixed at 40 and 55 and the answers take what is left: at the minimum
    // width of 240 that is 145, less the frame and any scroll bar.
    dgVote->setColumnWidth(2, VoteGridModel::kWidths[2]);
    columns->setSectionResizeMode(0, QHeaderView::Fixed);
    columns->setSectionResizeMode(1, QHeaderView::Stretch);
    columns->setSectionResizeMode(2, QHeaderView::Fixed);
    dgVote->setMinimumWidth(240);

    chart = new VoteChart(m_board, this);
    chart->setObjectName(QStringLiteral("voteChart"));
    chart->setMinimumWidth(260);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(110, 29);
        return b;
    };
    configureVoteButton = button("configureVoteButton", QStringLiteral("투표 설정"));
    // Has no caption yet; showState sets it from the run, at the end of the constructor and on
    // each change.
    startVoteButton = button("startVoteButton", QString());
    stopVoteButton = button("stopVoteButton", QStringLiteral("투표종료"));
    resultsButton = button("resultsButton", QStringLiteral("결과보기"));
    resultsCsvButton = button("resultsCsvButton", QStringLiteral("결과 CSV"));

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton *b : {configureVoteButton, startVoteButton, stopVoteButton, resultsButton, resultsCsvButton})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *middle = new QHBoxLayout;
    // The stretch factors share the width 5 to 6: of 550 pixels the grid gets about 250 and the
    // chart 300, while the buttons keep their fixed width.
    middle->addWidget(dgVote, 5);
    middle->addWidget(chart, 6);
    middle->addLayout(buttons);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 8);
    page->addWidget(lb_vote);
    page->addWidget(questionEdit);
    page->addWidget(VoteTotal);
    page->addLayout(middle, 1);

    // What a command throws goes to the application-wide error box.
    connect(configureVoteButton, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.configureVote(); }); });
    connect(startVoteButton, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.startVote(); }); });
    connect(stopVoteButton, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.stopVote(); }); });
    connect(resultsButton, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.showResults(); }); });
    // Not wrapped in guard like the others, because saveCsv guards the write itself.
    connect(resultsCsvButton, &QPushButton::clicked, this, &VoteTab::saveCsv);
    connect(&m_run, &VoteRun::changed, this, &VoteTab::showState);
    connect(&m_board, &VoteBoard::textsChanged, this, &VoteTab::showTexts);

    // getSaveFileName returns an empty string when cancelled, which saveCsv takes as a reason to
    // stop.
    m_chooseCsv = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("결과 CSV 저장"), suggested,
                                            QStringLiteral("CSV 파일 (*.csv)"));
    };
    // The signals report only later changes, so the present state is fetched once here.
    showTexts();
    showState();
}

void VoteTab::showTexts()
{
    lb_vote->setText(m_board.status());
    VoteTotal->setText(m_board.countLine());
    // Setting the text resets the scroll position and the selection, so it is done only when the
    // question differs, not on each update of the count line.
    if (questionEdit->toPlainText() != m_board.question()) questionEdit->setPlainText(m_board.question());
}

void VoteTab::showState()
{
    // Caption and enabled states are all read from the run, so no copy of its state is kept here.
    // Both result buttons share one condition.
    startVoteButton->setText(m_run.startCaption());
    startVoteButton->setEnabled(m_run.startEnabled());
    stopVoteButton->setEnabled(m_run.stopEnabled());
    resultsButton->setEnabled(m_run.resultEnabled());
    resultsCsvButton->setEnabled(m_run.resultEnabled());
}

void VoteTab::saveCsv()
{
    // Checked before the user is asked for a path, so no dialog opens when there is nothing to
    // write.
    if (!m_run.hasResults()) return;
    const QString path = m_chooseCsv(m_run.defaultCsvName());
    if (path.isEmpty()) return;
    m_reporter.guard([&] { m_run.writeCsv(path); });
}
