// Start-up over loopback TCP: against the simulator for the running and the
// activation paths, against a silent server for each time-out, and with no server.
#include "link/BridgeLink.h"
#include "startup/StartupSequence.h"
#include "support/RecordingServer.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QtTest>

#include "BridgeSimulator.h"
#include "model/Conference.h"

namespace {
// Connecting to a loopback port has to succeed, so that limit is generous. The other three waits
// are meant to run out, and at 150 ms each they cost a silent-server test about 450 ms in all.
StartupLimits shortLimits()
{
    StartupLimits l;
    l.connectMs = 2000;
    l.conferenceListMs = 150;
    l.controlKeyMs = 150;
    l.activationMs = 150;
    return l;
}
} // namespace

// Qt Test runs the private slots in the order they are declared here, not in the order they are
// defined below. Every test builds its own SessionFixture, so none depends on what an earlier one
// left behind.
class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void silentServerRunsOutEveryWait();
    void noServerReportsTheFailure();
    void missingConferenceInformationCloses();
    void lostConnectionIsReportedAndSendsDropAtOnce();
    void runningConferenceIsJoinedWithoutActivation();
    void conferenceIsActivatedByPasscode();
    void unknownPasscodeFindsNoConference();
};

void TstStartup::silentServerRunsOutEveryWait()
{
    SessionFixture fx;
    // SessionFixture attaches a FakeLink that already holds a key for each channel. It is taken
    // off here because this test is about a real socket that has not logged in yet.
    fx.session.connection.attachLink(nullptr);
    fx.session.values.launch.confKey = "K1";
    fx.session.values.launch.passcode = "0042";
    RecordingServer server;
    StartupSequence startup = fx.session.startup("127.0.0.1", server.port(), shortLimits());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::NoConference));
    QCOMPARE(fx.dialogs.errors, QStringList{"해당 회의를 찾을수 없습니다!!"});
    // The server lives in this thread and reads only while the event loop runs, so the last
    // request may still be on its way when run() returns. The retry keeps the loop turning until
    // it arrives.
    QTRY_COMPARE(server.received.size(), 3);
    QCOMPARE(server.received[0], QByteArray("0~1~LS.CS~BV"));
    QCOMPARE(server.received[1], QByteArray("0~2~LS.CS~ACC~1"));
    // No control key ever came: the activation goes out with an empty key field.
    QCOMPARE(server.received[2], QByteArray("~1~ACC.C.ACTIVATE~1~0042~1"));
}

void TstStartup::noServerReportsTheFailure()
{
    SessionFixture fx;
    fx.session.values.launch.confKey = "K1";
    quint16 freePort;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of the
        // block, so nothing listens there when the start-up tries to connect.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        freePort = probe.serverPort();
    }
    StartupSequence startup = fx.session.startup("127.0.0.1", freePort, shortLimits());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::NotConnected));
    QCOMPARE(fx.dialogs.errors, QStringList{"통신장애!!! 통신연결에 실패했습니다!!"});
    QTRY_COMPARE(fx.dialogs.errorBoxes, QStringList{"예기치 않은 에러|서버 연결에 실패했습니다."});
}

void TstStartup::missingConferenceInformationCloses()
{
    SessionFixture fx;
    // A spy records only what is emitted after it was made, so it must exist before run().
    QSignalSpy closed(&fx.session.lifecycle, &Lifecycle::closeRequested);
    // Neither confKey nor passcode is set, which ends the sequence before port 9 is ever used.
    StartupSequence startup = fx.session.startup("127.0.0.1", 9, shortLimits());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::Closed));
    QCOMPARE(fx.dialogs.errors, QStringList{"회의정보가 존재하지 않습니다!!!"});
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(!fx.session.connection.sock()); // nothing was connected
}

namespace {
// Runs a simulator on a port the system picks, with one conference known as "Agm2026" and passcode
// "4827". The flag decides whether that conference is already running or must first be activated.
struct SimFixture
{
    explicit SimFixture(bool active)
    {
        sim::SimOptions o;
        o.port = 0;
        o.quiet = true;
        o.startActive = active;
        o.confKey = "Agm2026";
        o.passcode = "4827";
        sim = std::make_unique<sim::BridgeSimulator>(o);
        QVERIFY(sim->start());
    }
    // Compares the third "~" field exactly: "~1~ACC.C.ACTIVATE~1~4827~1" splits into "", "1",
    // "ACC.C.ACTIVATE" and so on. value(2) gives an empty array for a shorter envelope, so such a
    // one cannot match a command.
    bool hasRequest(const QByteArray &command) const
    {
        for (const QByteArray &e : sim->receivedRequests())
            if (e.split('~').value(2) == command) return true;
        return false;
    }
    std::unique_ptr<sim::BridgeSimulator> sim;
};
} // namespace

void TstStartup::runningConferenceIsJoinedWithoutActivation()
{
    // Declared before the session so that it is destroyed after it: the simulator is still there
    // while the session shuts down.
    SimFixture s(true);
    SessionFixture fx;
    fx.session.connection.attachLink(nullptr);
    fx.session.values.launch.confKey = "AGM2026"; // the bridge knows it as "Agm2026"
    fx.session.values.launch.passcode = "4827";
    // The default limits apply here because the simulator answers; the short ones could run out on
    // a slow machine and fail the test for no reason.
    StartupSequence startup = fx.session.startup("127.0.0.1", s.sim->port());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::Running));
    QCOMPARE(fx.session.values.confId, s.sim->demoConference().id());
    // The conference name and the participants may come in after run() has returned, so both are
    // waited for.
    QTRY_VERIFY(!fx.session.header.confName().isEmpty());
    QCOMPARE(fx.session.header.confName(), s.sim->demoConference().name());
    QTRY_COMPARE(fx.session.table.size(), s.sim->demoConference().count());
    QVERIFY(!s.hasRequest("ACC.C.ACTIVATE"));
    QVERIFY(fx.dialogs.errors.isEmpty());
    QCOMPARE(s.sim->checksumMismatches(), quint64(0));
}

void TstStartup::conferenceIsActivatedByPasscode()
{
    SimFixture s(false);
    SessionFixture fx;
    fx.session.connection.attachLink(nullptr);
    fx.session.values.launch.confKey = "AGM2026";
    fx.session.values.launch.passcode = "4827";
    QStringList steps;
    // Connected before run(), or the first steps would be missed and the exact list below could
    // not match.
    QObject::connect(&fx.session.header, &ConferenceHeader::activityChanged,
                     [&steps](const QString &step) { steps << step; });
    StartupSequence startup = fx.session.startup("127.0.0.1", s.sim->port());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::Running));
    QVERIFY(s.hasRequest("ACC.C.ACTIVATE"));
    // The header named every wait, and stops once the conference is shown.
    QTRY_COMPARE(steps, (QStringList{"서버에 연결하는 중…", "진행 중인 회의를 찾는 중…", "제어 채널에 로그인하는 중…",
                                     "회의를 활성화하는 중…", "참석자 목록을 받는 중…", ""}));
    QCOMPARE(fx.session.values.confId, s.sim->demoConference().id());
    QTRY_VERIFY(!fx.session.header.confName().isEmpty());
}

void TstStartup::unknownPasscodeFindsNoConference()
{
    SimFixture s(false);
    SessionFixture fx;
    fx.session.connection.attachLink(nullptr);
    // Neither value fits the simulator's conference. The outcome and the message are the same as
    // with a server that never answers.
    fx.session.values.launch.confKey = "NOPE";
    fx.session.values.launch.passcode = "0000";
    StartupSequence startup = fx.session.startup("127.0.0.1", s.sim->port(), shortLimits());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::NoConference));
    QCOMPARE(fx.dialogs.errors, QStringList{"해당 회의를 찾을수 없습니다!!"});
}

void TstStartup::lostConnectionIsReportedAndSendsDropAtOnce()
{
    SessionFixture fx;
    RecordingServer server;
    QSignalSpy state(&fx.session.connection, &BridgeConnection::linkStateChanged);
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", server.port());
    sock->open();
    // The console's side can be connected before the server has taken the connection from its
    // queue. Until then peer is null and send() would silently do nothing, so both ends are
    // awaited.
    QTRY_VERIFY(sock->isConnected() && server.peer);
    server.send("KC~1~ACC.SA");
    // disconnectFromHost() writes out pending data before it closes, so the key envelope reaches
    // the console ahead of the loss.
    server.peer->disconnectFromHost();
    QTRY_VERIFY(!sock->isConnected());
    QCOMPARE(sock->key(3), QStringLiteral("KC")); // what came before the loss still counts
    QTRY_COMPARE(fx.dialogs.errorBoxes, QStringList{"예기치 않은 에러|소켓 접속이 끊어졌습니다."});
    // One change for the link coming up and one for it going down; a repeated report of the same
    // loss would make it three.
    QCOMPARE(state.size(), 2);
    const int writesBefore = int(server.received.size());
    fx.session.requests.send(Slot::Control, Request("ACC.C.MUTE").arg("1"), RequestPath::Echo::Yes);
    QVERIFY(!fx.session.connection.linkConnected()); // dropped at once, nothing waits for the link
    QCOMPARE(int(server.received.size()), writesBefore);
}

// The guiless main creates a QCoreApplication: sockets and retries get their event loop, and no
// display is needed.
QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
