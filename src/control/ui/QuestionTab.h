#pragma once
// The "질의응답" tab: the questioner who has the floor, the queue grid and the
// period's buttons. It shows the core's state and forwards presses; nothing more.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QuestionCommands;
class QuestionGridModel;
class QuestionQueue;

class QuestionTab : public QWidget
{
    Q_OBJECT
public:
    QuestionTab(QuestionQueue &queue, QuestionCommands &commands, QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    QLineEdit *edNowComp = nullptr, *edNowName = nullptr, *edId = nullptr;
    QTableView *dgQA = nullptr;
    QPushButton *giveFloorButton = nullptr, *removeQuestionerButton = nullptr, *startQuestionsButton = nullptr, *endQuestionsButton = nullptr,
                *qa_opmute = nullptr;
    QuestionGridModel *model = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState();
    void showCurrent(int pos);

    QuestionQueue &m_queue;
    QuestionCommands &m_commands;
};
