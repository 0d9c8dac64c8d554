// While the link is down, or a fresh participant list is still arriving, every
// command that acts on the bridge is refused with a box that says why: nothing is
// sent and nothing of the console's own state changes. Once the list is whole the
// same commands go, and the operator's picks carried over a rebuild apply once.
// A channel whose login the bridge has not answered has no key: its commands are
// refused too, since the bridge ignores a request without its key.
#include "link/BridgeLink.h"
#include "wire/WideText.h"
#include "entry/PartyEntry.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <functional>

using Command = std::function<void(ConsoleCore &)>;
Q_DECLARE_METATYPE(Command)

namespace {
const QString kReconnecting = QStringLiteral("브리지와 다시 연결하는 중입니다. 연결된 뒤에 다시 하십시오.");
const QString kListArriving = QStringLiteral("참석자 목록을 받는 중입니다. 목록을 다 받은 뒤에 다시 하십시오.");
const QString kConnecting = QStringLiteral("브리지와 연결하는 중입니다. 연결된 뒤에 다시 하십시오.");
const QString kControlLogin =
    QStringLiteral("브리지가 제어 채널 로그인에 아직 답하지 않았습니다. 로그인된 뒤에 다시 하십시오.");
const QString kViewLogin =
    QStringLiteral("브리지가 회의 화면 채널 로그인에 아직 답하지 않았습니다. 로그인된 뒤에 다시 하십시오.");

enum class Unready { LinkDown, ListArriving, KeyMissing };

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
    void readinessCases_data();
    void readinessCases();
    void unreadyBridgeRefusesEveryCommand_data();
    void unreadyBridgeRefusesEveryCommand();
    void wholeListLetsCommandsGoAgain();
    void consolesOwnCloseClearsReadiness();
    void pageWithABadEntryStillEndsTheList();
    void picksFromARebuildApplyOnce();
    void lastPageOrQuietEndsTheList_data();
    void lastPageOrQuietEndsTheList();
};

// Ready means: the link is up, the command's channel has its key, the current list is whole.
void TstBridgeReadiness::readinessCases_data()
{
    QTest::addColumn<bool>("linkUp");
    QTest::addColumn<bool>("controlKey");
    QTest::addColumn<bool>("viewKey");
    QTest::addColumn<bool>("listWhole");
    QTest::addColumn<QString>("control"); // the refusal of a control command ("" when it goes)
    QTest::addColumn<QString>("view");    // and of one on the conference view's channel
    QTest::newRow("all there") << true << true << true << true << "" << "";
    QTest::newRow("link not up yet") << false << true << true << true << kConnecting << kConnecting;
    QTest::newRow("control login unanswered") << true << false << true << true << kControlLogin << "";
    QTest::newRow("view login unanswered") << true << true << false << true << "" << kViewLogin;
    QTest::newRow("no login answered") << true << false << false << true << kControlLogin << kViewLogin;
    QTest::newRow("list arriving") << true << true << true << false << kListArriving << kListArriving;
    QTest::newRow("login unanswered, list arriving") << true << false << true << false << kControlLogin
                                                     << kListArriving;
}

void TstBridgeReadiness::readinessCases()
{
    QFETCH(bool, linkUp);
    QFETCH(bool, controlKey);
    QFETCH(bool, viewKey);
    QFETCH(bool, listWhole);
    QFETCH(QString, control);
    QFETCH(QString, view);
    Console c;
    c.link.connected = linkUp;
    if (!controlKey) c.link.setKey(Slot::Control, QString());
    if (!viewKey) c.link.setKey(Slot::ConfView, QString());
    if (!listWhole) c.session.listArrival.begin(), c.session.readiness.listArriving();
    const BridgeReadiness &r = c.session.readiness;
    QCOMPARE(r.refusal(Slot::Control), control);
    QCOMPARE(r.refusal(Slot::ConfView), view);
    QCOMPARE(r.ready(Slot::Control), control.isEmpty());
    QCOMPARE(r.ready(Slot::ConfView), view.isEmpty());
    // A group command asks the same question before its first request.
    const int sent = c.link.writes;
    c.session.calls.hangUpEveryone();
    QCOMPARE(c.link.writes > sent, control.isEmpty());
}

void TstBridgeReadiness::unreadyBridgeRefusesEveryCommand_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("unready");
    QTest::addColumn<int>("slot"); // the channel the command goes on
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
        // The talker updates go on the conference view's channel, every other command on the control channel.
        const int slot = QByteArray(name) == "TalkSlot" ? Slot::ConfView : Slot::Control;
        QTest::addRow("%s, link down", name) << command << int(Unready::LinkDown) << slot;
        QTest::addRow("%s, list arriving", name) << command << int(Unready::ListArriving) << slot;
        QTest::addRow("%s, login unanswered", name) << command << int(Unready::KeyMissing) << slot;
    }
}

void TstBridgeReadiness::unreadyBridgeRefusesEveryCommand()
{
    QFETCH(Command, command);
    QFETCH(int, unready);
    QFETCH(int, slot);
    Console c;
    QString why;
    switch (Unready(unready)) {
    case Unready::LinkDown:
        c.link.connected = false;
        emit c.session.connection.linkStateChanged(false);
        why = kReconnecting;
        break;
    case Unready::ListArriving:
        // A reconnection subscribed again: the table was emptied and one page of two is in.
        c.session.beginConferenceView();
        c.route(page(1, 2, {"p1"}));
        why = kListArriving;
        break;
    case Unready::KeyMissing:
        // The list is whole, but the login of the command's channel is not answered yet.
        c.link.setKey(slot, QString());
        why = slot == Slot::Control ? kControlLogin : kViewLogin;
        break;
    }
    const QString before = c.state();
    const int sent = c.link.writes;
    command(c.session);
    QCOMPARE(c.link.writes, sent);
    QCOMPARE(c.dialogs.errors, QStringList{why});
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

// A link the console closes itself (its login watch giving up, a new attempt) tells
// no state change; the table is no longer the bridge's all the same. The next link
// is not ready until its fresh list is whole, even with its keys already there.
void TstBridgeReadiness::consolesOwnCloseClearsReadiness()
{
    QTcpServer bridge;
    QVERIFY(bridge.listen(QHostAddress::LocalHost));
    Console c;
    QVERIFY(c.session.readiness.ready());
    auto connectLink = [&] {
        BridgeLink *link = c.session.connection.createLink(QStringLiteral("127.0.0.1"), bridge.serverPort());
        link->open();
        QTRY_VERIFY(c.session.connection.linkConnected());
        link->setKey(Slot::Control, "KC");
        link->setKey(Slot::ConfView, "KV");
    };
    connectLink();
    QVERIFY(c.session.readiness.ready()); // the old list stands until a link goes
    c.session.connection.closeLink();
    connectLink();
    QCOMPARE(c.session.readiness.refusal(), kReconnecting);
    c.session.beginConferenceView();
    c.route(page(1, 1, {"p1"}));
    QVERIFY(c.session.readiness.ready());
}

// The one page of a list has an entry whose name is no wide text: the page is reported,
// the entries before it stand, and the list is whole, so the next command goes.
void TstBridgeReadiness::pageWithABadEntryStillEndsTheList()
{
    Console c;
    c.session.beginConferenceView();
    QByteArray bad = page(1, 1, {"p1", "p2"});
    bad.replace(bad.lastIndexOf("00300031"), 8, "XYZ!");
    c.route(bad);
    QCOMPARE(c.session.reporter.reportedCount() + c.dialogs.errorBoxes.size(), 1);
    QCOMPARE(c.session.table.size(), 1);
    QVERIFY(c.session.readiness.ready());
    c.session.table.setCurrentPos(0);
    c.session.calls.dialCurrent();
    QCOMPARE(c.dialogs.errors, QStringList());
    QCOMPARE(c.link.envelopes.last().split('~').value(2), QByteArray("ACC.P.CONNECT"));
}

// A bridge whose page count says nothing (0) ends its list by falling quiet; one that
// never falls quiet is not waited for past a bound counted from the first page.
void TstBridgeReadiness::lastPageOrQuietEndsTheList_data()
{
    QTest::addColumn<int>("quietMs");
    QTest::addColumn<int>("boundMs");
    QTest::newRow("falls quiet") << 50 << 3600000;
    QTest::newRow("never quiet, bounded") << 3600000 << 50;
}

void TstBridgeReadiness::lastPageOrQuietEndsTheList()
{
    QFETCH(int, quietMs);
    QFETCH(int, boundMs);
    Console c;
    c.session.listArrival.setQuietMs(quietMs);
    c.session.listArrival.setBoundMs(boundMs);
    QSignalSpy complete(&c.session.listArrival, &ListArrival::complete);
    c.session.beginConferenceView();
    c.route(page(1, 0, {"p1"}));
    QVERIFY(!c.session.readiness.ready());
    c.route(page(2, 0, {"p2"}));
    QTRY_COMPARE(complete.size(), 1);
    QVERIFY(c.session.readiness.ready());
    QCOMPARE(c.session.table.size(), 2);
}

QTEST_GUILESS_MAIN(TstBridgeReadiness)
#include "tst_bridge_readiness.moc"
