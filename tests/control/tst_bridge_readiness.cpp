// While the link is down, or a fresh participant list is still arriving, every
// command that acts on the bridge is refused with a box that says why: nothing is
// sent and nothing of the console's own state changes. Once the list is whole the
// same commands go, and the operator's picks carried over a rebuild apply once.
#include "wire/WideText.h"
#include "entry/PartyEntry.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QtTest>
#include <functional>

using Command = std::function<void(ConsoleCore &)>;
Q_DECLARE_METATYPE(Command)

namespace {
const QString kReconnecting = QStringLiteral("브리지와 다시 연결하는 중입니다. 연결된 뒤에 다시 하십시오.");
const QString kListArriving = QStringLiteral("참석자 목록을 받는 중입니다. 목록을 다 받은 뒤에 다시 하십시오.");

QByteArray page(int number, int pageCount, const QStringList &ids)
{
    QByteArray e = "KV~7~ACV.PL~" + QByteArray::number(number) + '~' + QByteArray::number(pageCount) + '~' +
                   QByteArray::number(ids.size());
    for (const QString &id : ids) e += '~' + id.toLatin1() + "~00300031";
    return e;
}

// The participant dialog: opening it at all is the fault.
struct CountingAsker : PartyFormAsker
{
    int asked = 0;
    bool askForm(PartyForm &) override
    {
        ++asked;
        return true;
    }
};

struct Console : SessionFixture
{
    Console()
    {
        link.setKey(Slot::Control, "KC");
        link.setKey(Slot::ConfView, "KV");
        session.values.confId = "C7";
        route("KV~1~ACV.A~1~" + WideText::encode(QStringLiteral("정기총회")) + "~a~b~c~d~e~f~g~50");
        route(page(1, 1, {"p1", "p2"}));
        session.table.setCurrentPos(0);
        session.table.toggleChk(1);
        // Every command says yes to its question.
        for (int i = 0; i < 4; ++i) dialogs.answers.push_back(true);
    }
    // What the console itself shows besides the requests: flags that must not move.
    QString state() const
    {
        return QStringLiteral("line %1, questions %2, talk slot %3")
            .arg(session.operatorLine.opLineTag())
            .arg(session.questionCommands.periodOpen())
            .arg(session.talkSlot.mark());
    }
};
} // namespace

class TstBridgeReadiness : public QObject
{
    Q_OBJECT
private slots:
    void unreadyBridgeRefusesEveryCommand_data();
    void unreadyBridgeRefusesEveryCommand();
    void wholeListLetsCommandsGoAgain();
    void picksFromARebuildApplyOnce();
    void lastPageOrQuietEndsTheList();
};

void TstBridgeReadiness::unreadyBridgeRefusesEveryCommand_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("linkDown"); // else the list of a fresh view is still arriving
    const QList<QPair<const char *, Command>> commands{
        {"회의종료", [](ConsoleCore &c) { c.conferenceEnd.endConference(); }},
        {"전화연결", [](ConsoleCore &c) { c.calls.dialCurrent(); }},
        {"전체 전화연결", [](ConsoleCore &c) { c.calls.dialAll(); }},
        {"선택 전화연결", [](ConsoleCore &c) { c.calls.dialTicked(); }},
        {"연결종료", [](ConsoleCore &c) { c.calls.hangUpCurrent(); }},
        {"전체연결종료", [](ConsoleCore &c) { c.calls.hangUpEveryone(); }},
        {"회의실로", [](ConsoleCore &c) { c.calls.moveCurrentToRoom(); }},
        {"듣기", [](ConsoleCore &c) { c.modes.setListenMode("0", "0"); }},
        {"전체듣기", [](ConsoleCore &c) { c.modes.listenAll(); }},
        {"음악", [](ConsoleCore &c) { c.modes.musicForCurrent(); }},
        {"전체음악", [](ConsoleCore &c) { c.modes.musicForAll(); }},
        {"라인연결", [](ConsoleCore &c) { c.operatorLine.toggleOperatorLine(QStringLiteral("010-5555-0100")); }},
        {"질문시작", [](ConsoleCore &c) { c.questionCommands.startQuestions(); }},
        {"질문종료", [](ConsoleCore &c) { c.questionCommands.endQuestions(); }},
        {"TalkSlot", [](ConsoleCore &c) { c.talkSlot.toggle(); }},
        {"참석자 추가", [](ConsoleCore &c) {
             CountingAsker asker;
             PartyEntry(c.table, c.requests, c.values, asker, c.dialogs).addParticipant();
             QCOMPARE(asker.asked, 0);
         }},
        {"참석자 수정", [](ConsoleCore &c) {
             CountingAsker asker;
             PartyEntry(c.table, c.requests, c.values, asker, c.dialogs).editCurrentParticipant();
             QCOMPARE(asker.asked, 0);
         }},
    };
    for (const auto &[name, command] : commands) {
        QTest::addRow("%s, link down", name) << command << true;
        QTest::addRow("%s, list arriving", name) << command << false;
    }
}

void TstBridgeReadiness::unreadyBridgeRefusesEveryCommand()
{
    QFETCH(Command, command);
    QFETCH(bool, linkDown);
    Console c;
    if (linkDown) {
        c.link.connected = false;
        emit c.session.connection.linkStateChanged(false);
    } else {
        // A reconnection subscribed again: the table was emptied and one page of two is in.
        c.session.beginConferenceView();
        c.route(page(1, 2, {"p1"}));
    }
    const QString before = c.state();
    const int sent = c.link.writes;
    command(c.session);
    QCOMPARE(c.link.writes, sent);
    QCOMPARE(c.dialogs.errors, QStringList{linkDown ? kReconnecting : kListArriving});
    QVERIFY(c.dialogs.questions.isEmpty()); // refused before anything is asked
    QCOMPARE(c.state(), before);
}

void TstBridgeReadiness::wholeListLetsCommandsGoAgain()
{
    Console c;
    c.session.beginConferenceView();
    c.route(page(1, 2, {"p1"}));
    c.session.conferenceEnd.endConference();
    QCOMPARE(c.dialogs.errors, QStringList{kListArriving});
    c.route(page(2, 2, {"p2"}));
    c.session.operatorLine.toggleOperatorLine(QStringLiteral("010-5555-0100"));
    QCOMPARE(c.dialogs.errors.size(), 1);
    QCOMPARE(c.link.envelopes.last().split('~').value(2), QByteArray("ACC.P.CREATE"));
    QCOMPARE(c.session.operatorLine.opLineTag(), 1);
}

// Ticks and cursor held over a reconnection go back on the fresh list, and only on
// it: a list sent later (a page 1 again) leaves what the operator did since alone.
void TstBridgeReadiness::picksFromARebuildApplyOnce()
{
    Console c;
    c.session.table.setCurrentPos(1);
    c.session.confView.restorePicksFromNextList(c.session.table.picks());
    c.session.beginConferenceView();
    QVERIFY(c.session.table.isEmpty());
    c.route(page(1, 1, {"p1", "p2"}));
    QCOMPARE(c.session.table.current()->partyId(), QStringLiteral("p2"));
    QVERIFY(c.session.table.find("p2")->chk);

    c.session.table.toggleChk(1);
    c.session.table.setCurrentPos(0);
    c.route(page(1, 1, {"p1", "p2"}));
    QVERIFY(!c.session.table.find("p2")->chk);
    QCOMPARE(c.session.table.current()->partyId(), QStringLiteral("p1"));
}

// A bridge whose page count says nothing (0) ends its list by falling quiet.
void TstBridgeReadiness::lastPageOrQuietEndsTheList()
{
    Console c;
    c.session.listArrival.setQuietMs(50);
    QSignalSpy complete(&c.session.listArrival, &ListArrival::complete);
    c.session.beginConferenceView();
    c.route(page(1, 0, {"p1"}));
    QVERIFY(!c.session.readiness.ready());
    QTRY_COMPARE(complete.size(), 1);
    QVERIFY(c.session.readiness.ready());
    QCOMPARE(c.session.table.size(), 1);
}

QTEST_GUILESS_MAIN(TstBridgeReadiness)
#include "tst_bridge_readiness.moc"
