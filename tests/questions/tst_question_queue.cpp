// The question queue as the bridge reports it, and the commands of a question-and-
// answer period: exact requests with their sequence numbers and echoes, the
// questioner who has the floor, removal with its question, and the operator's
// talk switch decided by the line's reported status.
#include "QuestionConsole.h"
#include "base/ConsoleError.h"

#include <QSignalSpy>
#include <QtTest>

// Each test builds its own QuestionConsole, so no queue, cursor or floor carries over and the
// expected request numbers start at KC~1 every time. The _data slots supply the rows for the test
// of the same name.
class TstQuestionQueue : public QObject
{
    Q_OBJECT
private slots:
    void queueMessage_data();
    void queueMessage();
    void malformedQueueMessage_data();
    void malformedQueueMessage();
    void queueRowsCopyTheParticipant();
    void startAndEnd();
    void giveTheFloor();
    void giveTheFloorWithAnEmptyQueue();
    void removeWaitingQuestioner_data();
    void removeWaitingQuestioner();
    void removeTakesTheQuestionerAskedAbout();
    void removeWithAnEmptyQueueAsksNothing();
    void operatorTalkSwitch_data();
    void operatorTalkSwitch();
    void operatorTalkSwitchWithoutOperatorLine();
};

void TstQuestionQueue::queueMessage_data()
{
    QTest::addColumn<QStringList>("before"); // ids of a first queue message (none: no message)
    QTest::addColumn<QString>("pickBefore"); // the row the host picked in it
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QString>("picked");

    // The participant table holds a, b and c. "x" matches nobody and gets no row, yet it still
    // takes position 2, so c stays at 3 as the bridge counts it. Numbering the rows by their place
    // in the queue would give c@2.
    QTest::newRow("unknown id in the middle uses up its position")
        << QStringList() << QString() << "2"
        << "3" << QStringList{"a", "x", "c"} << QStringList{"a@1", "c@3"} << "a";
    // The pick follows the id and not the row index: c was the third row before the message and is
    // the second one after it.
    QTest::newRow("picked questioner kept")
        << QStringList{"a", "b", "c"} << "c"
        << "2"
        << "3" << QStringList{"b", "x", "c"} << QStringList{"b@1", "c@3"} << "c";
    // Once b has left the queue the pick falls to the new first row, c, even though a was there
    // before and still waits.
    QTest::newRow("picked questioner gone: first row")
        << QStringList{"a", "b"} << "b"
        << "2"
        << "2" << QStringList{"c", "a"} << QStringList{"c@1", "a@2"} << "c";
    // The table knows this participant as "b". The row keeps the "B" of the message, so the id
    // found in the table must not replace the received one.
    QTest::newRow("ids found without regard to case, kept as received")
        << QStringList() << QString() << "2"
        << "1" << QStringList{"B"} << QStringList{"B@1"} << "B";
    // Form 1 clears the queue although a usable count and two known ids follow it.
    QTest::newRow("form 1 empties") << QStringList{"a", "b"} << "b"
                                    << "1"
                                    << "2" << QStringList{"a", "b"} << QStringList() << "(none)";
    // A blank count is taken as zero and raises nothing, unlike the "3x" among the malformed
    // messages, which is a conversion error.
    QTest::newRow("empty count") << QStringList{"a"} << "a"
                                 << "2"
                                 << " " << QStringList{"a"} << QStringList() << "(none)";
    QTest::newRow("count 0") << QStringList{"a"} << "a"
                             << "2"
                             << "0" << QStringList{"a"} << QStringList() << "(none)";
    // A count below zero acts like 0: the queue empties, no id is read and nothing is thrown.
    QTest::newRow("negative count") << QStringList{"a"} << "a"
                                    << "2"
                                    << "-4" << QStringList{"a"} << QStringList() << "(none)";
    // Blanks around the count are dropped before it is converted. The form gets no such trimming,
    // see "form with a blank" below.
    QTest::newRow("trimmed count") << QStringList() << QString() << "2"
                                   << " 2 " << QStringList{"a", "b"} << QStringList{"a@1", "b@2"} << "a";
}

void TstQuestionQueue::queueMessage()
{
    QFETCH(QStringList, before);
    QFETCH(QString, pickBefore);
    QFETCH(QString, form);
    QFETCH(QString, count);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, queued);
    QFETCH(QString, picked);

    QuestionConsole c;
    c.standardParticipants();
    if (!before.isEmpty()) c.queueMessage(before);
    if (!pickBefore.isEmpty()) c.pick(pickBefore);
    // Created after the first message, so that it counts the resets of the message under test
    // alone.
    QSignalSpy resets(&c.queue, &QuestionQueue::wasReset);
    c.queueMessage(ids, count, form);
    QCOMPARE(c.queued(), queued);
    QCOMPARE(c.pickedId(), picked);
    QVERIFY(resets.count() <= 1); // the grid repaints once per message
    // Taking in a queue message is purely receiving; it must not send the bridge anything in
    // return.
    QVERIFY(c.link.envelopes.isEmpty());
}

void TstQuestionQueue::malformedQueueMessage_data()
{
    QTest::addColumn<QString>("envelope");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picked"); // "a", the first row, was picked before

    // The form is read as received: a blank around it is not a number.
    QTest::newRow("form with a blank")
        << "KV~1~ACV.Q.A~ 2~0~1~a" << QStringList{"a@1", "b@2"} << int(ConsoleError::Kind::Conversion) << "a";
    // A form that can't be read fails before the queue is touched, so both earlier rows and the
    // pick stay.
    QTest::newRow("form not a number")
        << "KV~1~ACV.Q.A~x~0~1~a" << QStringList{"a@1", "b@2"} << int(ConsoleError::Kind::Conversion) << "a";
    // Here the form was good and the count fails. The old rows are gone by the time the error gets
    // out, so the queue ends up empty instead of keeping a and b.
    QTest::newRow("count not a number empties")
        << "KV~1~ACV.Q.A~2~0~3x~a" << QStringList() << int(ConsoleError::Kind::Conversion) << "(none)";
    // Four ids are announced and two arrive: c and a become rows 1 and 2, then reading the third
    // raises the range error. The pick stays with a, now in the second row.
    QTest::newRow("fewer ids than the count keeps those read")
        << "KV~1~ACV.Q.A~2~0~4~c~a" << QStringList{"c@1", "a@2"} << int(ConsoleError::Kind::Range) << "a";
    // The count is the largest 32-bit int. Reading has to stop at the first absent id, after one
    // row, so the count can't be relied on as a size to allocate or loop to.
    QTest::newRow("huge count") << "KV~1~ACV.Q.A~2~0~2147483647~c" << QStringList{"c@1"}
                                << int(ConsoleError::Kind::Range) << "c";
}

void TstQuestionQueue::malformedQueueMessage()
{
    QFETCH(QString, envelope);
    QFETCH(QStringList, queued);
    QFETCH(int, kind);
    QFETCH(QString, picked);

    QuestionConsole c;
    c.standardParticipants();
    c.queueMessage({"a", "b"});
    QSignalSpy aboutToReset(&c.queue, &QuestionQueue::aboutToReset);
    QSignalSpy wasReset(&c.queue, &QuestionQueue::wasReset);
    // Without an exception QFAIL ends the test. An exception of another type isn't caught here and
    // so fails it too.
    try {
        c.queue.onQueueMessage(FieldList(Cp949::encode(envelope)));
        QFAIL("the malformed message was taken");
    } catch (const ConsoleError &e) {
        QCOMPARE(int(e.kind()), kind);
    }
    QCOMPARE(c.queued(), queued);
    QCOMPARE(aboutToReset.count(), wasReset.count()); // a failed message never leaves the grid frozen
    QCOMPARE(c.pickedId(), picked);
}

void TstQuestionQueue::queueRowsCopyTheParticipant()
{
    QuestionConsole c;
    c.standardParticipants();
    // Seventeen syllables at two bytes each in CP949 make 34 bytes. The queue row keeps 30 of
    // them, which is the first 15 syllables.
    c.participant("long", QStringLiteral("가나다라마바사아자차카타파하거너더"), QStringLiteral("회사"));
    // The cursor is put on "a", which is not in the message below, so looking up "b" or "long" by
    // moving the cursor would show at the end.
    c.party.setCurrentPos(PartyTable::posOf(*c.party.find("a")));
    c.queueMessage({"b", "long", "zz"});
    QCOMPARE(c.queue.at(0).PartyName, QStringLiteral("이영희"));
    QCOMPARE(c.queue.at(0).UserDefined, QStringLiteral("새솔전자"));
    QCOMPARE(c.queue.at(1).PartyName, QStringLiteral("가나다라마바사아자차카타파하거")); // 30 bytes
    // A queue message never moves the operator's cursor in the participant grid.
    QCOMPARE(c.partyCurrentId(), QStringLiteral("a"));
}

void TstQuestionQueue::startAndEnd()
{
    QuestionConsole c;
    QVERIFY(!c.commands.periodOpen());
    c.commands.startQuestions();
    QVERIFY(c.commands.periodOpen());
    c.commands.endQuestions();
    QVERIFY(!c.commands.periodOpen());
    // The order matters as much as the content: mute, acquire, start, then stop before release.
    // Numbering runs on across the two commands.
    const QStringList expected{"KC~1~ACC.C.MUTE~1", "KC~2~ACC.Q.ACQUIRE", "KC~3~ACC.Q.START",
                               "KC~4~ACC.Q.STOP", "KC~5~ACC.Q.RELEASE"};
    QCOMPARE(c.sent(), expected);
    QCOMPARE(c.echoes(), expected);
    QVERIFY(c.dialogs.questions.isEmpty());
    // Pressing start again sends the three requests again.
    c.commands.startQuestions();
    QCOMPARE(c.sent().mid(5), (QStringList{"KC~6~ACC.C.MUTE~1", "KC~7~ACC.Q.ACQUIRE", "KC~8~ACC.Q.START"}));
}

void TstQuestionQueue::giveTheFloor()
{
    QuestionConsole c;
    c.standardParticipants();
    c.queueMessage({"a", "b"});

    // First press: nobody had the floor, so no listen mode; the picked row is promoted.
    c.commands.giveFloorToNext();
    // No row was picked by hand; "a" has the pick as the first row of the message.
    QCOMPARE(c.sent(), QStringList{"KC~1~ACC.Q.PROMOTE~a"});
    QCOMPARE(c.commands.nowCompany(), QStringLiteral("한빛상사"));
    QCOMPARE(c.commands.nowName(), QStringLiteral("김철수"));
    QCOMPARE(c.commands.nowId(), QStringLiteral("a"));

    // Second press: the first questioner listens again, then the newly picked row is promoted.
    c.pick("b");
    c.commands.giveFloorToNext();
    // The listen request names the id remembered from the previous press, and it goes out before
    // the promotion, while nowId still has to be "a". Only after that do the now values change to
    // b.
    QCOMPARE(c.sent().mid(1), (QStringList{"KC~2~ACC.P.MODE~0~0~1~a", "KC~3~ACC.Q.PROMOTE~b"}));
    QCOMPARE(c.echoes(), c.sent());
    QCOMPARE(c.commands.nowName(), QStringLiteral("이영희"));
    QCOMPARE(c.commands.nowId(), QStringLiteral("b"));
}

void TstQuestionQueue::giveTheFloorWithAnEmptyQueue()
{
    QuestionConsole c;
    c.standardParticipants();
    c.commands.giveFloorToNext(); // nobody had the floor and nobody waits
    QVERIFY(c.sent().isEmpty());

    c.queueMessage({"c"});
    c.commands.giveFloorToNext();
    // The queue empties while c has the floor. The next press must still send c to listen, so the
    // holder has to be remembered apart from the queue rows.
    c.queueMessage({}, "0");
    c.commands.giveFloorToNext();
    QCOMPARE(c.sent(), (QStringList{"KC~1~ACC.Q.PROMOTE~c", "KC~2~ACC.P.MODE~0~0~1~c"}));
    // With nobody left to promote, the now values are cleared instead of still showing c.
    QVERIFY(c.commands.nowCompany().isEmpty());
    QVERIFY(c.commands.nowName().isEmpty());
    QVERIFY(c.commands.nowId().isEmpty());
}

void TstQuestionQueue::removeWaitingQuestioner_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("no") << false << QStringList();
    QTest::newRow("yes") << true << QStringList{"KC~1~ACC.Q.REMOVE~b"};
}

void TstQuestionQueue::removeWaitingQuestioner()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, sent);
    QuestionConsole c;
    c.standardParticipants();
    c.queueMessage({"a", "b"});
    c.pick("b");
    // The answer has to be in the script before the command runs, because removeQuestioner asks
    // and goes on within the same call.
    c.dialogs.answers.push_back(yes);
    c.commands.removeQuestioner();
    QCOMPARE(c.dialogs.questions,
             QStringList{QStringLiteral("선택한 질문대기자를 삭제하시겠습니까?\r\r이영희 (새솔전자)")});
    QCOMPARE(c.dialogs.presets.at(0), Dialogs::Default::No);
    QCOMPARE(c.sent(), sent);
    QVERIFY(c.echoes().isEmpty());                     // remove is never echoed
    QCOMPARE(c.queued(), (QStringList{"a@1", "b@2"})); // the row goes with the bridge's next queue message
}

namespace {
// Boxes whose question lets something happen while it is open, as a modal box does.
struct OpenBoxDialogs : ScriptedDialogs
{
    // Runs inside ask(), after the caller has built its question and before it gets the answer.
    // Left empty, it does nothing.
    std::function<void()> whileAsking;
    bool ask(const QString &m, Default preset) override
    {
        if (whileAsking) whileAsking();
        // The base class still records the question and gives the scripted answer, so the checks
        // on questions and answers work as with plain ScriptedDialogs.
        return ScriptedDialogs::ask(m, preset);
    }
};
} // namespace

void TstQuestionQueue::removeTakesTheQuestionerAskedAbout()
{
    QuestionConsole c;
    OpenBoxDialogs dialogs;
    // A second set of commands over the console's own requests, table and queue, with just the
    // boxes exchanged. Its requests therefore still show up in c.sent().
    QuestionCommands commands(c.requests, dialogs, c.party, c.queue);
    c.standardParticipants();
    c.queueMessage({"a", "b"});
    c.pick("b");
    dialogs.answers.push_back(true);
    // While the box is open the queue becomes c, a. The questioner b is gone and the pick falls to
    // c, so a command that read the pick after the answer would remove c, whom the operator was
    // never asked about.
    dialogs.whileAsking = [&] { c.queueMessage({"c", "a"}); };
    commands.removeQuestioner();
    // The part after the last '\r' is the line with name and company.
    QCOMPARE(dialogs.questions.at(0).section('\r', -1), QStringLiteral("이영희 (새솔전자)"));
    QCOMPARE(c.sent(), QStringList{"KC~1~ACC.Q.REMOVE~b"});
}

void TstQuestionQueue::removeWithAnEmptyQueueAsksNothing()
{
    QuestionConsole c;
    // A yes lies ready so that a box opened by mistake would be agreed to, and a removal request
    // could show up as well.
    c.dialogs.answers.push_back(true);
    c.commands.removeQuestioner();
    QVERIFY(c.dialogs.questions.isEmpty());
    QVERIFY(c.sent().isEmpty());
}

void TstQuestionQueue::operatorTalkSwitch_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("caption");
    QTest::newRow("talking") << QStringLiteral("대화") << "O"
                             << "KC~1~ACC.P.MODE~0~0~1~op"
                             << "OP Talk";
    // This status contains the one above, yet it leads to the opposite request. The status must be
    // compared as a whole, not searched for the shorter word.
    QTest::newRow("talking with the operator") << QStringLiteral("OP대화") << "O"
                                               << "KC~1~ACC.P.MODE~1~0~1~op"
                                               << "OP Mute";
    QTest::newRow("listening") << QStringLiteral("듣기") << "O"
                               << "KC~1~ACC.P.MODE~1~0~1~op"
                               << "OP Mute";
    QTest::newRow("no status") << QString() << "O"
                               << "KC~1~ACC.P.MODE~1~0~1~op"
                               << "OP Mute";
    // A search minding the case would pass over this line and settle on op2, the second operator
    // line the test adds, and the request would then end in op2.
    QTest::newRow("category letter in lower case") << QStringLiteral("대화") << "o"
                                                   << "KC~1~ACC.P.MODE~0~0~1~op"
                                                   << "OP Talk";
}

void TstQuestionQueue::operatorTalkSwitch()
{
    QFETCH(QString, status);
    QFETCH(QString, category);
    QFETCH(QString, request);
    QFETCH(QString, caption);
    QuestionConsole c;
    c.standardParticipants();
    c.participant("op", QStringLiteral("##관리자"), {}, category, status);
    // A second operator line with the same name: the first one in the table must be used, whatever
    // the status of this one.
    c.participant("op2", QStringLiteral("##관리자"), {}, "O", QStringLiteral("듣기"));
    // Starts the cursor away from the operator line, so that its move to "op" is the command's
    // doing.
    c.party.setCurrentPos(PartyTable::posOf(*c.party.find("a")));
    c.commands.toggleOperatorMute();
    QCOMPARE(c.sent(), QStringList{request});
    QCOMPARE(c.echoes(), QStringList{request});
    QCOMPARE(c.commands.opMuteCaption(), caption);
    QCOMPARE(c.partyCurrentId(), QStringLiteral("op")); // the grid shows the operator line

    // The next press decides again by the reported status, not by the caption.
    c.commands.toggleOperatorMute();
    // Leaves out the key and the sequence number, which differ between presses, and compares from
    // the command on. The table's status has not changed in between, so the same mode is asked for
    // twice rather than switched back.
    QCOMPARE(c.sent().at(1).section('~', 2), request.section('~', 2));
}

// The standard participants all have category G, so the search finds no operator. The press then
// sends nothing, shows no error, and leaves both the caption and the cursor as they were.
void TstQuestionQueue::operatorTalkSwitchWithoutOperatorLine()
{
    QuestionConsole c;
    c.standardParticipants();
    c.party.setCurrentPos(PartyTable::posOf(*c.party.find("b")));
    c.commands.toggleOperatorMute();
    QVERIFY(c.sent().isEmpty());
    QVERIFY(c.dialogs.errors.isEmpty());
    QCOMPARE(c.commands.opMuteCaption(), QStringLiteral("OP Mute"));
    QCOMPARE(c.partyCurrentId(), QStringLiteral("b"));
}

// Runs on a QCoreApplication without a GUI, which is enough because the boxes are scripted and the
// grid is represented by signal spies.
QTEST_GUILESS_MAIN(TstQuestionQueue)
#include "tst_question_queue.moc"
