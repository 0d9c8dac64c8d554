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

    mm_question = new QPlainTextEdit(this);
    mm_question->setObjectName(QStringLiteral("mm_question"));
    mm_question->setReadOnly(true);
    mm_question->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mm_question->setFixedHeight(54);
    mm_question->setFont(gulim(13));
    QPalette face = mm_question->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    mm_question->setPalette(face);

    dgVote = new QTableView(this);
    dgVote->setObjectName(QStringLiteral("dgVote"));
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
    bt_voteConfig = button("bt_voteConfig", QStringLiteral("투표 설정"));
    bt_voteStart = button("bt_voteStart", QString());
    bt_voteStop = button("bt_voteStop", QStringLiteral("투표종료"));
    bt_result = button("bt_result", QStringLiteral("결과보기"));
    bt_resultCsv = button("bt_resultCsv", QStringLiteral("결과 CSV"));

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton *b : {bt_voteConfig, bt_voteStart, bt_voteStop, bt_result, bt_resultCsv})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(dgVote, 5);
    middle->addWidget(chart, 6);
    middle->addLayout(buttons);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(8, 6, 8, 8);
    page->addWidget(lb_vote);
    page->addWidget(mm_question);
    page->addWidget(VoteTotal);
    page->addLayout(middle, 1);

    // What a command throws goes to the application-wide error box.
    connect(bt_voteConfig, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.configureVote(); }); });
    connect(bt_voteStart, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.startVote(); }); });
    connect(bt_voteStop, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.stopVote(); }); });
    connect(bt_result, &QPushButton::clicked, this,
            [this] { m_reporter.guard([this] { m_run.showResults(); }); });
    connect(bt_resultCsv, &QPushButton::clicked, this, &VoteTab::saveCsv);
    connect(&m_run, &VoteRun::changed, this, &VoteTab::showState);
    connect(&m_board, &VoteBoard::textsChanged, this, &VoteTab::showTexts);

    m_chooseCsv = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("결과 CSV 저장"), suggested,
                                            QStringLiteral("CSV 파일 (*.csv)"));
    };
    showTexts();
    showState();
}

void VoteTab::showTexts()
{
    lb_vote->setText(m_board.status());
    VoteTotal->setText(m_board.countLine());
    if (mm_question->toPlainText() != m_board.question()) mm_question->setPlainText(m_board.question());
}

void VoteTab::showState()
{
    bt_voteStart->setText(m_run.startCaption());
    bt_voteStart->setEnabled(m_run.startEnabled());
    bt_voteStop->setEnabled(m_run.stopEnabled());
    bt_result->setEnabled(m_run.resultEnabled());
    bt_resultCsv->setEnabled(m_run.resultEnabled());
}

void VoteTab::saveCsv()
{
    if (!m_run.hasResults()) return;
    const QString path = m_chooseCsv(m_run.defaultCsvName());
    if (path.isEmpty()) return;
    m_reporter.guard([&] { m_run.writeCsv(path); });
}
