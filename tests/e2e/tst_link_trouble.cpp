// Trouble on the link after (and during) start-up: a conference list sent in parts,
// a bridge that refuses connections, a bridge that falls silent with the connection
// open, a loss that start-up's last step hides, and an attempt that fails after its
// login. Each ends the way a dropped link does: a box, and the console tries again.
#include "BridgeSimulator.h"
#include "wire/WideText.h"
#include "model/Conference.h"
#include "startup/Reconnection.h"
#include "startup/StartupSequence.h"
#include "support/RecordingServer.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
QByteArray conferenceListPart(int seq, bool first, const QByteArray &confId, const QByteArray &key)
{
    return "KB~" + QByteArray::number(seq) + "~BV.B.ACL~1~" + (first ? "1" : "0") + "~2~1~" + confId + '~' +
           WideText::encode(QStringLiteral("회의")) + '~' + key + "~G";
}

bool hasRequest(const QByteArrayList &received, const QByteArray &command)
{
    for (const QByteArray &e : received)
        if (e.split('~').value(2) == command) return true;
    return false;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct SimConsole
{
    explicit SimConsole(int keepAliveMs = 5000)
    {
        sim::SimOptions o;
        o.port = 0;
        o.httpPort = -1;
        o.quiet = true;
        o.ringMs = 50;
        o.keepAliveMs = keepAliveMs;
        sim = std::make_unique<sim::BridgeSimulator>(o);
        if (!sim->start()) qFatal("simulator did not start");
        fx.session.connection.attachLink(nullptr);
        fx.session.values.launch.confKey = o.confKey;
        fx.session.values.launch.passcode = o.passcode;
    }
    StartupSequence::Outcome start()
    {
        StartupSequence startup = fx.session.startup("127.0.0.1", sim->port());
        const StartupSequence::Outcome outcome = startup.run();
        if (outcome == StartupSequence::Outcome::Running) fx.session.reconnection.arm();
        return outcome;
    }
    qsizetype bridgeCount() { return sim->demoConference().count(); }
    std::unique_ptr<sim::BridgeSimulator> sim;
    SessionFixture fx;
};
} // namespace

class TstLinkTrouble : public QObject
{
    Q_OBJECT
private slots:
    void conferenceListInParts_data();
    void conferenceListInParts();
    void refusedConnectionEndsTheWaitAtOnce();
    void silentBridgeIsALostLink();
    void lossBeforeArmingIsRetried();
    void picksSurviveAFailedAttempt();
};

// The watched conference in the second part of the list: found, never activated
// again by its passcode. When no part holds it, the console activates it as before.
void TstLinkTrouble::conferenceListInParts_data()
{
    QTest::addColumn<bool>("inLaterPart");
    QTest::newRow("in the second part") << true;
    QTest::newRow("in no part") << false;
}

void TstLinkTrouble::conferenceListInParts()
{
    QFETCH(bool, inLaterPart);
    SessionFixture fx;
    fx.session.connection.attachLink(nullptr);
    fx.session.values.launch.confKey = "K1";
    fx.session.values.launch.passcode = "0042";
    RecordingServer server;
    QObject::connect(&server.server, &QTcpServer::newConnection, &server, [&] {
        QObject::connect(server.peer, &QTcpSocket::readyRead, &server, [&] {
            if (!hasRequest(server.received, "LS.CS") || server.received.size() != 1) return;
            server.send(conferenceListPart(1, true, "C1", "OTHER"));
            // The second part comes a moment later, well inside the quiet time.
            if (inLaterPart)
                QTimer::singleShot(100, &server, [&] { server.send(conferenceListPart(2, false, "C9", "K1")); });
        });
    });
    StartupLimits limits;
    limits.conferenceListQuietMs = inLaterPart ? 60000 : 200;
    limits.controlKeyMs = 100;
    limits.activationMs = 100;
    StartupSequence startup = fx.session.startup("127.0.0.1", server.port(), limits);
    const StartupSequence::Outcome outcome = startup.run();
    if (inLaterPart) {
        QCOMPARE(int(outcome), int(StartupSequence::Outcome::Running));
        QCOMPARE(fx.session.values.confId, QStringLiteral("C9"));
        QTRY_VERIFY(hasRequest(server.received, "LS.CS") && server.received.last().contains("ACV"));
        QVERIFY(!hasRequest(server.received, "ACC.C.ACTIVATE"));
    } else {
        QCOMPARE(int(outcome), int(StartupSequence::Outcome::NoConference));
        QTRY_VERIFY(hasRequest(server.received, "ACC.C.ACTIVATE"));
    }
}

// With nothing listening the connection is refused at once: start-up does not sit
// out its connect time (set far beyond the test's own limit here).
void TstLinkTrouble::refusedConnectionEndsTheWaitAtOnce()
{
    SessionFixture fx;
    fx.session.connection.attachLink(nullptr);
    fx.session.values.launch.confKey = "K1";
    StartupLimits limits;
    limits.connectMs = 24 * 3600 * 1000;
    StartupSequence startup = fx.session.startup("127.0.0.1", freePort(), limits);
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::NotConnected));
    QVERIFY(fx.session.connection.linkFailed());
}

// A bridge that stops sending anything, keep-alives included, while the connection
// stays open: told like a dropped link, and tried again.
void TstLinkTrouble::silentBridgeIsALostLink()
{
    SimConsole c(0); // no keep-alive
    c.fx.session.connection.setSilenceTimeoutMs(400);
    QSignalSpy countdown(&c.fx.session.reconnection, &Reconnection::countdown);
    QSignalSpy back(&c.fx.session.reconnection, &Reconnection::reconnected);
    QCOMPARE(int(c.start()), int(StartupSequence::Outcome::Running));
    QTRY_VERIFY_WITH_TIMEOUT(!c.fx.session.connection.linkConnected(), 20000);
    QTRY_VERIFY(countdown.size() >= 1);
    QVERIFY(c.fx.dialogs.errorBoxes.join('\n').contains(QStringLiteral("아무 데이타도 받지 못했습니다")));
    QTRY_VERIFY_WITH_TIMEOUT(back.size() >= 1, 20000);
}

// A link lost before reconnection was armed is retried all the same.
void TstLinkTrouble::lossBeforeArmingIsRetried()
{
    SessionFixture fx;
    fx.link.connected = false;
    QSignalSpy countdown(&fx.session.reconnection, &Reconnection::countdown);
    fx.session.reconnection.arm();
    QCOMPARE(countdown.size(), 1);
    QCOMPARE(countdown.first().at(1).toInt(), 1);
    QVERIFY(fx.session.reconnection.waiting());
}

// The first attempt logs in but its conference view is never answered (its table
// was emptied for the fresh list); the second attempt still puts back the ticks and
// cursor of the table before the outage.
void TstLinkTrouble::picksSurviveAFailedAttempt()
{
    SimConsole c;
    QCOMPARE(int(c.start()), int(StartupSequence::Outcome::Running));
    PartyTable &t = c.fx.session.table;
    QTRY_COMPARE(t.size(), c.bridgeCount());
    QTRY_VERIFY(c.fx.session.readiness.ready());
    const QString ticked = t.at(1).partyId().toString(), picked = t.at(3).partyId().toString();
    t.toggleChk(1);
    t.setCurrentPos(3);
    Reconnection &r = c.fx.session.reconnection;
    r.setLoginAnswerMs(300);
    QSignalSpy back(&r, &Reconnection::reconnected);
    c.sim->leaveNextLoginUnanswered("ACV");
    c.sim->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(back.size() == 2, 30000);
    QTRY_VERIFY(c.fx.session.readiness.ready());
    QCOMPARE(t.size(), c.bridgeCount());
    QVERIFY(t.find(ticked)->chk);
    QCOMPARE(t.current()->partyId(), picked);
}

QTEST_GUILESS_MAIN(TstLinkTrouble)
#include "tst_link_trouble.moc"
