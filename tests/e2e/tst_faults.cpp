// A bridge that keeps going wrong: connections lost mid-frame, frames cut in two or
// with wrong checksums, garbage between frames, logins answered late or never,
// malformed envelopes and unknown commands. The console keeps running, reconnects,
// routes everything it receives, and once the faults stop and it has caught up, its
// table is the bridge's roster, name and line state alike.
#include "BridgeSimulator.h"
#include "faults/FaultInjector.h"
#include "link/BridgeLink.h"
#include "model/Conference.h"
#include "server/SessionStats.h"
#include "startup/Reconnection.h"
#include "startup/RequestPath.h"
#include "startup/StartupSequence.h"
#include "support/SessionFixture.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

class TstFaults : public QObject
{
    Q_OBJECT
private slots:
    void consoleEndsInStepWithTheBridge_data();
    void consoleEndsInStepWithTheBridge();
};

void TstFaults::consoleEndsInStepWithTheBridge_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 7") << 7u;
    QTest::newRow("seed 2026") << 2026u;
    // More seeds for a longer soak: ORVANTA_FAULT_SEEDS="first last".
    const QStringList extra = qEnvironmentVariable("ORVANTA_FAULT_SEEDS").split(' ', Qt::SkipEmptyParts);
    if (extra.size() == 2)
        for (quint64 s = extra[0].toUInt(); s <= extra[1].toUInt(); ++s) // 64 bits: a last seed of 2^32-1 ends too
            QTest::addRow("seed %u", quint32(s)) << quint32(s);
}

void TstFaults::consoleEndsInStepWithTheBridge()
{
    QFETCH(quint32, seed);
    sim::SimOptions o;
    o.port = 0;
    o.httpPort = -1;
    o.quiet = true;
    o.load = 300;
    o.rate = 300;
    o.faultsPerSecond = 25;
    o.seed = seed;
    sim::BridgeSimulator bridge(o);
    bridge.faults().setPaused(true); // the first start-up is the operator's own
    QVERIFY(bridge.start());

    SessionFixture fx;
    ConsoleCore &core = fx.session;
    core.connection.attachLink(nullptr);
    core.values.launch.confKey = o.confKey;
    core.values.launch.passcode = o.passcode;
    // Every link's figures as it closes: what it received and left unrouted.
    quint64 unrouted = 0;
    connect(&core.connection, &BridgeConnection::linkClosed, this,
            [&](quint64, qsizetype left) { unrouted += quint64(left); });
    QSignalSpy back(&core.reconnection, &Reconnection::reconnected);
    // ORVANTA_FAULT_TRACE=1 tells the reconnection's steps as they happen.
    if (qEnvironmentVariableIsSet("ORVANTA_FAULT_TRACE")) {
        connect(&core.connection, &BridgeConnection::linkStateChanged, this, [](bool up) { qInfo("console: link %s", up ? "up" : "down"); });
        connect(&core.reconnection, &Reconnection::attemptStarted, this, [](int n) { qInfo("console: attempt %d", n); });
        connect(&core.reconnection, &Reconnection::countdown, this, [](int s, int n) { qInfo("console: attempt %d in %d s", n, s); });
        connect(&core.reconnection, &Reconnection::reconnected, this, [] { qInfo("console: reconnected"); });
    }
    StartupSequence startup = core.startup("127.0.0.1", bridge.port());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::Running));
    core.reconnection.arm();

    // The seeded stream draws faults of every kind, but a short run may draw none of
    // some kind: one of each kind is made due as well, and the faults go on until
    // each has struck. First those on the link, while the stream runs until a good
    // number has struck or it drops the link itself; then, the stream stopped (each
    // further login fault would hold the link back for seconds), a drop and the
    // reconnection's logins answered late and never. The limits are generous: a
    // stream that stops striking fails the test.
    sim::FaultInjector &faults = bridge.faults();
    auto struck = [&](std::initializer_list<sim::Fault> kinds) {
        return std::all_of(kinds.begin(), kinds.end(), [&](sim::Fault k) { return faults.count(k) > 0; });
    };
    const auto onTheLink = {sim::Fault::CutFrame, sim::Fault::Garbage, sim::Fault::BadChecksum,
                            sim::Fault::MalformedEnvelope, sim::Fault::UnknownCommand};
    const auto onReconnecting = {sim::Fault::Drop, sim::Fault::LateLogin, sim::Fault::NoLogin};
    constexpr quint64 kSoak = 100;
    for (const sim::Fault kind : onTheLink) faults.makeDue(kind);
    faults.setPaused(false);
    QTRY_VERIFY_WITH_TIMEOUT(struck(onTheLink) && (faults.total() >= kSoak || struck({sim::Fault::Drop})), 60000);
    faults.stop();
    for (const sim::Fault kind : onReconnecting) faults.makeDue(kind); // the drop mid-frame like the others
    // A seed that drew many login faults before has the pauses between attempts grown
    // to half a minute, and each unanswered login costs its watch: three such rounds
    // fit, on a machine busy with other work as well.
    // Bounded by the clock: a QTRY counts its turns of the event loop, not the time the
    // console's own waits inside them take, and waits twice as long again before failing.
    const QDeadlineTimer reconnectLimit(240000);
    while (!(struck(onReconnecting) || core.lifecycle.closing()) && !reconnectLimit.hasExpired()) QTest::qWait(50);
    auto byKind = [&] {
        QString seen;
        for (int k = 0; k < sim::kFaultKinds; ++k) seen += QString::number(faults.count(sim::Fault(k))) + ' ';
        return seen;
    };
    QVERIFY2(!core.lifecycle.closing(), qPrintable(QStringLiteral("the console closed: ") +
                                                   fx.dialogs.informs.join('/') + " | " + fx.dialogs.errors.join('/')));
    QVERIFY2(struck(onReconnecting), qPrintable(QStringLiteral("faults by kind: ") + byKind() +
                                                QStringLiteral(" link up %1, waiting %2, attempting %3")
                                                    .arg(core.connection.linkConnected())
                                                    .arg(core.reconnection.waiting())
                                                    .arg(core.reconnection.attempting())));
    faults.setPaused(true);
    bridge.setLoadPaused(true);
    QString seen;
    for (int k = 0; k < sim::kFaultKinds; ++k) seen += QString::number(faults.count(sim::Fault(k))) + ' ';
    qInfo("faults by kind: %s", qPrintable(seen));

    // Caught up: connected, the view's login answered (the whole picture comes with
    // it), everything the bridge sent on this connection received and routed.
    auto caughtUp = [&] {
        const QList<sim::SessionStats> sessions = bridge.sessionStats();
        BridgeLink *sock = core.connection.sock();
        return sock && core.connection.linkConnected() && !sock->key(Slot::ConfView).isEmpty() &&
               !sessions.isEmpty() && sessions.last().connected &&
               sock->envelopesQueued() == sessions.last().envelopesSent && sock->queueCount() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(caughtUp(), 90000);
    QVERIFY(back.size() >= 1);
    QVERIFY(!core.lifecycle.closing());
    QCOMPARE(unrouted, quint64(0));

    const sim::Conference &conf = bridge.demoConference();
    QCOMPARE(core.table.size(), conf.count());
    for (qsizetype i = 0; i < conf.count(); ++i) {
        const sim::Participant &p = conf.at(i);
        const PartyRow *row = core.table.find(p.id);
        QVERIFY2(row, qPrintable(p.id));
        QCOMPARE(row->partyName(), p.name);
        QCOMPARE(row->connectState(), QString::number(p.connectState()));
        QCOMPARE(row->location(), p.reportedLocation());
    }
}

QTEST_MAIN(TstFaults)
#include "tst_faults.moc"
