/*
 * Lays out the question tab at fixed positions and keeps it in step with two objects it does not
 * own. Button presses go straight to QuestionCommands, whose changed signal brings the result back
 * through showState. The picked row travels both ways between the queue and the grid, and a
 * comparison on each side stops the echo. Both objects must outlive the tab.
 */
#include "QuestionTab.h"

#include "control/QuestionCommands.h"
#include "control/QuestionQueue.h"
#include "control/ui/QuestionGridModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// Qt tries the families in order and takes the first one installed. The size is in pixels, like
// the fixed geometry below, so text and boxes keep their proportions.
QFont gulim(int pixels)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("Gulim"), QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic")});
    f.setPixelSize(pixels);
    return f;
}

constexpr int kGridTop = 56, kGridHeight = 481;
} // namespace

QuestionTab::QuestionTab(QuestionQueue &queue, QuestionCommands &commands, QWidget *parent)
    : QWidget(parent), m_queue(queue), m_commands(commands)
{
    setObjectName(QStringLiteral("tabQA"));
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    Label2 = new QLabel(QStringLiteral("현재질문자"), this);
    named(Label2, "Label2")->setGeometry(38, 32, 65, 13);
    Label2->setFont(gulim(13));
    edNowComp = new QLineEdit(this);
    named(edNowComp, "edNowComp")->setGeometry(106, 28, 237, 21);
    edNowName = new QLineEdit(this);
    named(edNowName, "edNowName")->setGeometry(343, 28, 265, 21);
    for (QLineEdit *e : {edNowComp, edNowName}) {
        e->setReadOnly(true);
        e->setFont(gulim(13));
    }
    edId = new QLineEdit(this);
    named(edId, "edId")->setGeometry(140, 0, 65, 22);
    edId->hide();

    dgQA = new QTableView(this);
    named(dgQA, "dgQA")->setGeometry(44, kGridTop, 565, kGridHeight);
    // The model has to be set before the column widths and the selection connection further down:
    // the header has no sections without it, and setModel is what creates the selection model.
    model = new QuestionGridModel(m_queue, this);
    dgQA->setModel(model);
    dgQA->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgQA->setSelectionMode(QAbstractItemView::SingleSelection);
    dgQA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgQA->setFont(gulim(13));
    dgQA->verticalHeader()->setDefaultSectionSize(18);
    dgQA->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dgQA->verticalHeader()->hide();
    for (int c = 0; c < 3; ++c)
        dgQA->setColumnWidth(c, QuestionGridModel::kWidths[c]);
    // The set widths add up to 373 of the grid's 565 pixels, so the name column is stretched over
    // the rest.
    dgQA->horizontalHeader()->setStretchLastSection(true);

    auto button = [this](const char *name, const QString &text, QRect g) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(g);
        return b;
    };
    giveFloorButton = button("giveFloorButton", QStringLiteral("질문자 지정"), {618, 78, 116, 43});
    removeQuestionerButton = button("removeQuestionerButton", QStringLiteral("질문대기자 삭제 "), {618, 128, 116, 37});
    startQuestionsButton = button("startQuestionsButton", QStringLiteral("질의응답시작"), {618, 189, 116, 36});
    endQuestionsButton = button("endQuestionsButton", QStringLiteral("질의응답종료"), {618, 233, 116, 36});
    // Created without a caption; showState at the end of the constructor supplies it.
    qa_opmute = button("qa_opmute", QString(), {618, 301, 116, 32});

    connect(startQuestionsButton, &QPushButton::clicked, &m_commands, &QuestionCommands::startQuestions);
    connect(giveFloorButton, &QPushButton::clicked, &m_commands, &QuestionCommands::giveFloorToNext);
    connect(removeQuestionerButton, &QPushButton::clicked, &m_commands, &QuestionCommands::removeQuestioner);
    connect(endQuestionsButton, &QPushButton::clicked, &m_commands, &QuestionCommands::endQuestions);
    connect(qa_opmute, &QPushButton::clicked, &m_commands, &QuestionCommands::toggleOperatorMute);
    connect(&m_commands, &QuestionCommands::changed, this, &QuestionTab::showState);

    // The queue's picked row and the grid's current row follow each other.
    connect(&m_queue, &QuestionQueue::currentChanged, this, &QuestionTab::showCurrent);
    // This connection belongs to the present selection model. Setting another model on the grid
    // would replace that one, and row changes would no longer reach the queue.
    connect(dgQA->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index means the grid has no current row, and the queue's pick is then
                // left alone. The comparison ends the round trip when the grid is only following
                // the queue.
                if (current.isValid() && current.row() != m_queue.currentPos())
                    m_queue.setCurrentPos(current.row());
            });
    // Signals tell only later changes, so the present state and row are shown once by hand.
    showState();
    showCurrent(int(m_queue.currentPos()));
}

void QuestionTab::showState()
{
    edNowComp->setText(m_commands.nowCompany());
    edNowName->setText(m_commands.nowName());
    edId->setText(m_commands.nowId());
    // Giving the floor, removing a questioner and ending the period need an open period. The start
    // and mute buttons are not switched here.
    const bool open = m_commands.periodOpen();
    giveFloorButton->setEnabled(open);
    removeQuestionerButton->setEnabled(open);
    endQuestionsButton->setEnabled(open);
    qa_opmute->setText(m_commands.opMuteCaption());
}

void QuestionTab::showCurrent(int pos)
{
    // A position with no row, such as -1 or any position in an empty queue, leaves the grid as it
    // is.
    if (pos < 0 || pos >= model->rowCount()) return;
    if (dgQA->currentIndex().row() == pos) return;
    // Makes the row current and selects all of it in one step, dropping the earlier selection.
    dgQA->selectionModel()->setCurrentIndex(model->index(pos, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Only the height changes, held between 60 and 481. A tab 400 high gives 400 - 56 - 4 = 340; from
// 541 up the grid stays at 481; at 100 the sum gives 40, so 60 is used.
void QuestionTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid keeps its place and shrinks only where the tab is lower than the design.
    dgQA->resize(dgQA->width(), std::max(60, std::min(kGridHeight, height() - kGridTop - 4)));
}
