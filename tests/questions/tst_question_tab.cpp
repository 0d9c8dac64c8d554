// The "질의응답" tab bound to the core: its controls where the console has them,
// buttons enabled by the period, the grid over the queue (checked by the model
// tester while queue messages arrive) and the picked row kept in step both ways.
#include "QuestionConsole.h"
#include "control/ui/QuestionGridModel.h"
#include "control/ui/QuestionTab.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Drives the tab from both ends: presses and picks on its own widgets, and queue messages fed in
// through a QuestionConsole. Results are read from the widgets, the grid's model and the console.
// Each test or data row builds a fresh console, then a tab on that console's queue and commands,
// so nothing carries over and the tab is destroyed before what it was given.
class TstQuestionTab : public QObject
{
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void buttonsFollowThePeriod();
    void gridFollowsTheQueue();
};

void TstQuestionTab::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // The enabled column is the state before a question period starts: only the start button and
    // qa_opmute can be pressed.
    QTest::newRow("giveFloorButton") << "giveFloorButton" << QRect(618, 78, 116, 43) << QStringLiteral("질문자 지정")
                             << false;
    QTest::newRow("removeQuestionerButton") << "removeQuestionerButton" << QRect(618, 128, 116, 37) << QStringLiteral("질문대기자 삭제 ")
                              << false;
    QTest::newRow("startQuestionsButton") << "startQuestionsButton" << QRect(618, 189, 116, 36) << QStringLiteral("질의응답시작")
                                << true;
    QTest::newRow("endQuestionsButton") << "endQuestionsButton" << QRect(618, 233, 116, 36) << QStringLiteral("질의응답종료")
                              << false;
    QTest::newRow("qa_opmute") << "qa_opmute" << QRect(618, 301, 116, 32) << QStringLiteral("OP Mute")
                               << true;
}

void TstQuestionTab::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QuestionConsole c;
    QuestionTab tab(c.queue, c.commands);
    tab.resize(752, 600);
    // The lookup goes by object name and gives null when there is no such button; the QVERIFY then
    // returns before b is used.
    auto *b = tab.findChild<QPushButton *>(name);
    QVERIFY(b);
    QCOMPARE(b->geometry(), geometry);
    QCOMPARE(b->text(), text);
    QCOMPARE(b->isEnabled(), enabled);
    QCOMPARE(tab.Label2->text(), QStringLiteral("현재질문자"));
    QCOMPARE(tab.dgQA->geometry(), QRect(44, 56, 565, 481));
    QVERIFY(tab.edNowComp->isReadOnly() && tab.edNowName->isReadOnly());
    // The tab is not shown here, so isVisible() would be false for every child; isHidden() tells
    // that this one was hidden on purpose.
    QVERIFY(tab.edId->isHidden());
    QCOMPARE(tab.dgQA->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(tab.dgQA->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(tab.dgQA->selectionBehavior(), QAbstractItemView::SelectRows);
}

void TstQuestionTab::buttonsFollowThePeriod()
{
    QuestionConsole c;
    c.standardParticipants();
    c.participant("op", QStringLiteral("##관리자"), {}, "O", QStringLiteral("대화"));
    QuestionTab tab(c.queue, c.commands);
    // A click on a disabled button does nothing, so the period must be started before the floor
    // press below can have an effect.
    tab.startQuestionsButton->click();
    QVERIFY(tab.giveFloorButton->isEnabled() && tab.removeQuestionerButton->isEnabled() && tab.endQuestionsButton->isEnabled());
    c.queueMessage({"b"});
    tab.giveFloorButton->click();
    // The queue message carried only the id b; the company and name come from the participants set
    // up above.
    QCOMPARE(tab.edNowComp->text(), QStringLiteral("새솔전자"));
    QCOMPARE(tab.edNowName->text(), QStringLiteral("이영희"));
    QCOMPARE(tab.edId->text(), QStringLiteral("b"));
    tab.qa_opmute->click();
    QCOMPARE(tab.qa_opmute->text(), QStringLiteral("OP Talk"));
    tab.endQuestionsButton->click();
    QVERIFY(!tab.giveFloorButton->isEnabled() && !tab.removeQuestionerButton->isEnabled() && !tab.endQuestionsButton->isEnabled());
    QVERIFY(tab.startQuestionsButton->isEnabled() && tab.qa_opmute->isEnabled());
    QCOMPARE(tab.edNowName->text(), QStringLiteral("이영희")); // stays until the next give-the-floor press
    QCOMPARE(c.sent().size(), 7); // three to start, promote, the operator line, two to end
}

void TstQuestionTab::gridFollowsTheQueue()
{
    QuestionConsole c;
    c.standardParticipants();
    QuestionTab tab(c.queue, c.commands);
    // Attached before the first message, so the model is checked through every change that
    // follows; in QtTest mode a broken model rule fails the test.
    QAbstractItemModelTester tester(tab.model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    c.queueMessage({"a", "x", "c"});
    QCOMPARE(tab.model->rowCount(), 2);
    // x gets no row but still uses up a place: of a, x, c, row 1 is c with the number 3, not 2.
    QCOMPARE(tab.model->index(1, 0).data().toInt(), 3);
    QCOMPARE(tab.model->index(1, 2).data().toString(), QStringLiteral("박민수"));
    QCOMPARE(tab.model->index(0, 1).data().toString(), QStringLiteral("한빛상사"));
    QCOMPARE(tab.model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("순서"));
    QCOMPARE(tab.model->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // Nothing was clicked yet: the first message by itself makes the first row current.
    QCOMPARE(tab.dgQA->currentIndex().row(), 0);

    // The host picks in the grid; the next message keeps the pick.
    tab.dgQA->selectionModel()->setCurrentIndex(tab.model->index(1, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
    QCOMPARE(c.pickedId(), QStringLiteral("c"));
    // The rows go from a, c to b, c, so c is at row 1 again; the grid and the console must still
    // agree on it.
    c.queueMessage({"b", "c"});
    QCOMPARE(tab.dgQA->currentIndex().row(), 1);
    QCOMPARE(c.pickedId(), QStringLiteral("c"));

    // The message may be refused with an exception or taken as it is; in both cases the one id it
    // did carry must be in the grid afterwards.
    try {
        c.queueMessage({"a"}, "3"); // fewer ids than counted
    } catch (const std::exception &) {
    }
    QCOMPARE(tab.model->rowCount(), 1);
    c.queueMessage({}, "0", "1");
    QCOMPARE(tab.model->rowCount(), 0);
}

QTEST_MAIN(TstQuestionTab)
#include "tst_question_tab.moc"
