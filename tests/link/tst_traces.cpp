// Diagnostic mode: the log pane lines, the daily envelope log and the link's frame
// trace exist only when it is on; a log the disk cannot take is told once, and the
// envelopes are routed all the same. A frame too long to keep is the exception: its
// first bytes are traced in any build, and the operator is told once per link.
#include "base/Cp949.h"
#include "base/TraceLog.h"
#include "link/BridgeLink.h"
#include "support/RecordingServer.h"
#include "support/SessionFixture.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

static QString readLog(const QString &name)
{
    QFile f(QDir(TraceLog::logFolder()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

class TstTraces : public QObject
{
    Q_OBJECT
private slots:
    void init() { QDir(TraceLog::logFolder()).removeRecursively(); }
    void cleanupTestCase() { QDir(TraceLog::logFolder()).removeRecursively(); }
    void normalModeLeavesNoTrace();
    void diagnosticModeLogsEveryEnvelope();
    void linkTracesFramesLongerThanEightBytes();
    void savingTheLogReplacesTheFile();
    void failedLogWriteIsToldOnceUntilOneSucceeds();
    void diagnosticLogOnAFullDiskIsOneBoxAndRoutingGoesOn();
    void oversizedFramesAreOneBoxPerLinkAndTheirHeadsTraced();
};

namespace {
QByteArrayList popAll(BridgeLink *sock)
{
    QByteArrayList out;
    QByteArrayView envelope;
    while (sock->popEnvelope(envelope)) out << envelope.toByteArray();
    return out;
}
} // namespace

void TstTraces::normalModeLeavesNoTrace()
{
    SessionFixture fx(false);
    fx.route({"KB~1~BV.SA", "X~1~WHAT.EVER"});
    QVERIFY(!QDir(TraceLog::logFolder()).exists());
    QVERIFY(fx.session.log.lines().isEmpty());
}

void TstTraces::diagnosticModeLogsEveryEnvelope()
{
    SessionFixture fx(true);
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", 9);
    sock->acceptBytes(FrameCodec::frameEnvelope("KB~1~BV.SA") + FrameCodec::frameEnvelope("X~2~ODD.CMD"));
    QTRY_COMPARE(sock->queueCount(), 0);
    const QStringList lines = fx.session.log.lines();
    QCOMPARE(lines, (QStringList{"BV : BV.SA", "0 : KB~1~BV.SA", "ODD : ODD.CMD",
                                 "ERROR : ODD : ODD.CMD : X~2~ODD.CMD", "1 : X~2~ODD.CMD"}));
    const QString log = readLog(TraceLog::diagnosticName());
    QVERIFY2(QRegularExpression("^\\d{8} \\d{6} : KB~1~BV\\.SA\r\n\\d{8} \\d{6} : X~2~ODD\\.CMD\r\n$").match(log).hasMatch(),
             qPrintable(log));
}

void TstTraces::linkTracesFramesLongerThanEightBytes()
{
    SessionFixture fx(true);
    RecordingServer server;
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", server.port());
    sock->open();
    QTRY_VERIFY(sock->isConnected() && server.peer);
    // A lone keep-alive is not traced. The link's own read handler was connected
    // first, so once the spy sees the read the keep-alive has been taken on its own.
    auto *socket = sock->findChild<QTcpSocket *>();
    QVERIFY(socket);
    QSignalSpy read(socket, &QTcpSocket::readyRead);
    server.peer->write(QByteArray("\x02LT\x03"));
    QTRY_VERIFY_WITH_TIMEOUT(!read.isEmpty(), 10000);
    server.send("KB~1~BV.SA");
    QTRY_VERIFY(!sock->key(1).isEmpty());
    fx.session.requests.send(Slot::Control, Request("ACC.C.MUTE").arg("1"), RequestPath::Echo::Yes);
    QTRY_COMPARE(server.received.size(), 1);
    const QString trace = readLog(TraceLog::sockTraceName());
    const QStringList lines = trace.split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(QRegularExpression("^R: \\d\\d:\\d\\d:\\d\\d \x02KB~1~BV\\.SA....\x03$").match(lines[0]).hasMatch(), qPrintable(lines[0]));
    QVERIFY2(QRegularExpression("^S: \\d\\d:\\d\\d:\\d\\d \x02~1~ACC\\.C\\.MUTE~1....\x03$").match(lines[1]).hasMatch(), qPrintable(lines[1]));
    QVERIFY(fx.session.log.lines().contains("S : ~1~ACC.C.MUTE~1"));
}

void TstTraces::savingTheLogReplacesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    LogPane pane(true);
    pane.show("first");
    pane.saveTo(path);
    LogPane other(true);
    other.show("second");
    other.saveTo(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("second\r\n"));
}

void TstTraces::failedLogWriteIsToldOnceUntilOneSucceeds()
{
    SmallDisk disk;
    if (!disk.mounted()) QSKIP(disk.skipReason());
    QSignalSpy failed(&TraceLog::events(), &TraceLog::writeFailed);
    const QString name = QStringLiteral("WEB_20261212.log");
    const QString line(6000, QLatin1Char('x')); // more than the slack of the file's last page
    QVERIFY(TraceLog::appendLine(disk.path(), name, "before"));
    QVERIFY(disk.fill());
    QVERIFY(!TraceLog::appendLine(disk.path(), name, line));
    QVERIFY(!TraceLog::appendLine(disk.path(), name, line));
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(disk.filePath(name)), qPrintable(failed.at(0).at(0).toString()));
    // Room again: the next line is written, and a later failure is a new one.
    QVERIFY(disk.freeUp(32 * 1024));
    QVERIFY(TraceLog::appendLine(disk.path(), name, "after"));
    QVERIFY(disk.fill());
    QVERIFY(!TraceLog::appendLine(disk.path(), name, line));
    QCOMPARE(failed.size(), 2);
    QFile f(disk.filePath(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("before\r\nafter\r\n"));
}

void TstTraces::diagnosticLogOnAFullDiskIsOneBoxAndRoutingGoesOn()
{
    SmallDisk disk(TraceLog::logFolder(), "size=64k");
    if (!disk.mounted()) QSKIP(disk.skipReason());
    QVERIFY(disk.fill());
    SessionFixture fx(true);
    const QByteArray envelope = "X~1~ODD.CMD~" + QByteArray(6000, 'x');
    for (int i = 0; i < 20; ++i) fx.route(envelope);
    QCOMPARE(fx.session.log.lines().count("ODD : ODD.CMD"), 20);
    QCOMPARE(fx.session.reporter.reportedCount(), 1);
    QTRY_COMPARE(fx.dialogs.errorBoxes.size(), 1);
    const QString box = fx.dialogs.errorBoxes.at(0);
    QVERIFY2(box.startsWith(QStringLiteral("입출력 에러|")) && box.contains(TraceLog::diagnosticName()), qPrintable(box));
}

void TstTraces::oversizedFramesAreOneBoxPerLinkAndTheirHeadsTraced()
{
    SessionFixture fx(false); // a delivered build: no log pane, no trace of the link
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", 9);
    sock->setMaxFrameBytes(1000);
    const QByteArray payload = "KB~1~" + QByteArray(400, 'h') + QByteArray(3000, 'x');
    const QByteArray big = FrameCodec::frameEnvelope(payload);
    const QByteArray total = QByteArray::number(payload.size() + 4);
    auto good = [](int n) { return FrameCodec::frameEnvelope("X~" + QByteArray::number(n) + "~ODD.CMD"); };

    // Whole in one read, between two good frames: both are queued, in order.
    sock->acceptBytes(good(1) + big + good(2));
    QCOMPARE(popAll(sock), (QByteArrayList{"X~1~ODD.CMD", "X~2~ODD.CMD"}));
    fx.session.reporter.flush();
    QCOMPARE(fx.dialogs.errorBoxes.size(), 1);
    const QString box = fx.dialogs.errorBoxes.at(0);
    QVERIFY2(box.contains(QStringLiteral("너무 긴 데이타(%1 bytes)를 버렸습니다").arg(total.constData())) &&
                 box.contains(TraceLog::sockTraceName()),
             qPrintable(box));

    // A second one, cut across reads: the frame after it still arrives, and no second box.
    sock->acceptBytes(big.first(600));
    sock->acceptBytes(big.sliced(600, 1000));
    sock->acceptBytes(big.sliced(1600) + good(3));
    QCOMPARE(popAll(sock), QByteArrayList{"X~3~ODD.CMD"});
    fx.session.reporter.flush();
    QCOMPARE(fx.session.reporter.reportedCount(), 1);
    QCOMPARE(fx.dialogs.errorBoxes.size(), 1);

    // The trace keeps each one's first bytes with its length, and nothing else was traced.
    const QByteArray head = payload.first(FrameCutter::kDroppedHeadBytes);
    QFile f(QDir(TraceLog::logFolder()).filePath(TraceLog::sockTraceName()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // three lines, each ended
    QVERIFY2(lines[0].startsWith("D: ") && lines[0].contains(" " + total + " bytes") &&
                 lines[0].endsWith(head + '\r'),
             lines[0].constData());
    QVERIFY2(lines[1].contains(Cp949::encode(QStringLiteral(" 1599 bytes 이상"))) &&
                 lines[1].endsWith(head + '\r'),
             lines[1].constData());
    QVERIFY2(lines[2].endsWith(" " + total + " bytes\r"), lines[2].constData());

    // A link of its own tells its own.
    sock = fx.session.connection.createLink("127.0.0.1", 9);
    sock->setMaxFrameBytes(1000);
    sock->acceptBytes(big + good(4));
    QCOMPARE(popAll(sock), QByteArrayList{"X~4~ODD.CMD"});
    fx.session.reporter.flush();
    QCOMPARE(fx.dialogs.errorBoxes.size(), 2);
}

QTEST_GUILESS_MAIN(TstTraces)
#include "tst_traces.moc"
