// A blink of the network: the console tries again, logs in again and rebuilds its
// table from the fresh list, keeping the operator's ticks and cursor; a conference
// that ended meanwhile ends the console; with reconnection off nothing is tried.
#include "BridgeSimulator.h"
#include "model/Bridge.h"
#include "model/Conference.h"
#include "startup/BridgeConnection.h"
#include "startup/Reconnection.h"
#include "startup/StartupSequence.h"
#include "support/SessionFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {
struct Console
{
    // prepare: what the bridge is told before the console starts.
    explicit Console(bool reconnect = true, const std::function<void(sim::BridgeSimulator &)> &prepare = {})
    {
        sim::SimOptions o;
        o.port = 0;
        o.httpPort = -1;
        o.quiet = true;
        o.ringMs = 50;
        sim = std::make_unique<sim::BridgeSimulator>(o);
        if (!sim->start()) qFatal("simulator did not start");
        if (prepare) prepare(*sim);
        fx.session.connection.attachLink(nullptr);
        fx.session.reconnection.setEnabled(reconnect);
        fx.session.values.launch.confKey = o.confKey;
        fx.session.values.launch.passcode = o.passcode;
        StartupSequence startup = fx.session.startup("127.0.0.1", sim->port());
        outcome = startup.run();
        if (outcome == StartupSequence::Outcome::Running) fx.session.reconnection.arm();
    }
    // The console's table and the simulator's roster, participant by participant.
    QStringList consoleRoster() const
    {
        QStringList out;
        fx.session.table.forEach(
            [&](const PartyRow &r) { out << r.partyId().toString() + '/' + r.partyName().toString(); });
        out.sort();
        return out;
    }
    QStringList bridgeRoster()
    {
        QStringList out;
        sim::Conference &c = sim->demoConference();
        for (qsizetype i = 0; i < c.count(); ++i) out << c.at(i).id + '/' + c.at(i).name;
        out.sort();
        return out;
    }
    std::unique_ptr<sim::BridgeSimulator> sim;
    SessionFixture fx;
    StartupSequence::Outcome outcome;
};
} // namespace

class TstReconnect : public QObject
{
    Q_OBJECT
private slots:
    void droppedLinkComesBackWithTheTableRebuilt();
    void conferenceEndedMeanwhileEndsTheConsole();
    void reconnectionOffTriesNothing();
    void unansweredLoginIsTriedAgain_data();
    void unansweredLoginIsTriedAgain();
    void pausesGrowToHalfAMinute();
    void commandsWaitForTheControlLogin();
};

void TstReconnect::droppedLinkComesBackWithTheTableRebuilt()
{
    Console c;
    QCOMPARE(int(c.outcome), int(StartupSequence::Outcome::Running));
    QTRY_COMPARE(c.consoleRoster(), c.bridgeRoster());
    PartyTable &t = c.fx.session.table;
    const QString ticked = t.at(1).partyId().toString(), picked = t.at(3).partyId().toString();
    t.toggleChk(1);
    t.setCurrentPos(3);
    QSignalSpy countdown(&c.fx.session.reconnection, &Reconnection::countdown);
    QSignalSpy back(&c.fx.session.reconnection, &Reconnection::reconnected);

    c.sim->stop(); // the bridge goes away for a while
    const QString joined = c.sim->joinParticipant(QStringLiteral("새참석자"), QStringLiteral("010-9999-0000"));
    QTRY_VERIFY(!c.fx.session.connection.linkConnected());
    QTRY_VERIFY(countdown.size() >= 1);
    QCOMPARE(countdown.first().at(1).toInt(), 1); // first attempt
    // At least one attempt fails while it is down: the next one is counted down.
    auto secondAttemptCounted = [&] {
        for (const QList<QVariant> &args : std::as_const(countdown))
            if (args.at(1).toInt() == 2) return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(secondAttemptCounted(), 20000);
    QVERIFY(back.isEmpty());
    QVERIFY(c.sim->start());

    QTRY_VERIFY_WITH_TIMEOUT(back.size() == 1, 20000);
    QTRY_COMPARE(c.consoleRoster(), c.bridgeRoster()); // the fresh list, with who joined meanwhile
    QVERIFY(t.find(joined));
    QVERIFY(t.find(ticked)->chk);                        // ticks kept
    QCOMPARE(t.current()->partyId(), picked);              // and the cursor
    QVERIFY(c.fx.dialogs.errorBoxes.size() <= 1);        // the loss is told once, failed attempts go to the log
    QVERIFY(c.fx.dialogs.errors.isEmpty());
}

void TstReconnect::conferenceEndedMeanwhileEndsTheConsole()
{
    Console c;
    QCOMPARE(int(c.outcome), int(StartupSequence::Outcome::Running));
    QSignalSpy closed(&c.fx.session.lifecycle, &Lifecycle::closeRequested);
    c.sim->dropConnections();
    c.sim->bridge().endConference(c.sim->demoConference());
    QTRY_VERIFY_WITH_TIMEOUT(closed.size() == 1, 20000);
    QCOMPARE(c.fx.dialogs.informs, QStringList{QStringLiteral("회의가 종료되었습니다.")});
    // Never activated again by its passcode.
    for (const QByteArray &r : c.sim->receivedRequests()) QVERIFY(!r.contains("ACC.C.ACTIVATE"));
}

void TstReconnect::reconnectionOffTriesNothing()
{
    Console c(false);
    QCOMPARE(int(c.outcome), int(StartupSequence::Outcome::Running));
    Reconnection &r = c.fx.session.reconnection;
    QSignalSpy countdown(&r, &Reconnection::countdown);
    QSignalSpy attempts(&r, &Reconnection::attemptStarted);
    // The loss is told after the reconnection has taken it (it listens first): by
    // then it has decided, and a retry would be counted down or on its timer.
    QSignalSpy linkState(&c.fx.session.connection, &BridgeConnection::linkStateChanged);
    c.sim->dropConnections();
    QTRY_VERIFY(!linkState.isEmpty() && !linkState.last().at(0).toBool());
    QTRY_VERIFY(!c.fx.session.connection.linkConnected());
    QCOMPARE(countdown.size(), 0);
    QVERIFY(!r.waiting());
    QVERIFY(!r.attempting());
    QCOMPARE(attempts.size(), 0);
    QVERIFY(!c.fx.session.connection.linkConnected());
}

// A bridge that takes the logins but never answers the conference view's (the grid
// would stay empty while everything looks connected) or the control channel's (the
// operator's commands would go without their key): the console tries again.
void TstReconnect::unansweredLoginIsTriedAgain_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::newRow("conference view") << QByteArray("ACV");
    QTest::newRow("control") << QByteArray("ACC");
}

void TstReconnect::unansweredLoginIsTriedAgain()
{
    QFETCH(QByteArray, family);
    Console c;
    QCOMPARE(int(c.outcome), int(StartupSequence::Outcome::Running));
    Reconnection &r = c.fx.session.reconnection;
    r.setLoginAnswerMs(300);
    QSignalSpy back(&r, &Reconnection::reconnected);
    QSignalSpy countdown(&r, &Reconnection::countdown);
    c.sim->leaveNextLoginUnanswered(family);
    c.sim->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(back.size() == 1, 20000); // logged in, one login unanswered
    QTRY_VERIFY_WITH_TIMEOUT(back.size() == 2, 20000); // given up on and tried again
    QVERIFY(countdown.size() >= 2);
    QTRY_COMPARE(c.consoleRoster(), c.bridgeRoster());
}

void TstReconnect::pausesGrowToHalfAMinute()
{
    QList<int> pauses;
    for (int n = 0; n < 8; ++n) pauses << Reconnection::pauseSeconds(n);
    QCOMPARE(pauses, (QList<int>{1, 2, 4, 8, 16, 30, 30, 30}));
}

// The conference already runs: start-up sends the control login and subscribes to the
// view without waiting for its answer. Until the answer comes, a command is refused
// with a box naming the login and nothing goes out with an empty key; then it goes.
void TstReconnect::commandsWaitForTheControlLogin()
{
    Console c(true, [](sim::BridgeSimulator &s) { s.holdNextLogin("ACC"); });
    QCOMPARE(int(c.outcome), int(StartupSequence::Outcome::Running));
    ConsoleCore &core = c.fx.session;
    QTRY_COMPARE(c.consoleRoster(), c.bridgeRoster());
    QTRY_VERIFY(core.readiness.ready(Slot::ConfView)); // the list is whole
    const qsizetype everyone = core.table.size();
    auto hangUps = [&] {
        QByteArrayList sent;
        for (const QByteArray &r : c.sim->receivedRequests())
            if (r.split('~').value(2) == "ACC.P.DESTROY") sent << r;
        return sent;
    };
    c.fx.dialogs.answers = {true, true};
    core.calls.hangUpEveryone(); // "전체연결종료"
    QCOMPARE(c.fx.dialogs.errors,
             QStringList{QStringLiteral("브리지가 제어 채널 로그인에 아직 답하지 않았습니다. 로그인된 뒤에 다시 하십시오.")});
    QVERIFY(c.fx.dialogs.questions.isEmpty());

    c.sim->answerHeldLogins();
    QTRY_VERIFY(core.readiness.ready());
    core.calls.hangUpEveryone();
    QCOMPARE(c.fx.dialogs.errors.size(), 1);
    QTRY_COMPARE(hangUps().size(), everyone);
    for (const QByteArray &r : hangUps()) QVERIFY2(!r.split('~').value(0).isEmpty(), r.constData());
}

QTEST_GUILESS_MAIN(TstReconnect)
#include "tst_reconnect.moc"
