// The receive path under pressure: a bridge that floods the console with bad and
// good envelopes, and the error reporting that must neither nest boxes nor grow.
#include "wire/WideText.h"
#include "link/BridgeLink.h"
#include "support/RecordingServer.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TstReceivePath : public QObject
{
    Q_OBJECT
private slots:
    void errorBoxWaitsForAnOpenBox();
    void errorFloodKeepsOnlyWhatTheBoxShows();
    void floodStaysBoundedAndRoutesEveryValidEnvelope_data();
    void floodStaysBoundedAndRoutesEveryValidEnvelope();
};

void TstReceivePath::errorBoxWaitsForAnOpenBox()
{
    SessionFixture fx;
    fx.dialogs.open = true; // the operator is answering a question
    for (int i = 1; i <= 3; ++i) fx.session.reporter.report(ConsoleError::general(QStringLiteral("실패 %1").arg(i)));
    // The reporter has looked at the open box, and looked again after waiting for it.
    const int looks = fx.dialogs.openLooks;
    QTRY_VERIFY(fx.dialogs.openLooks > looks + 2);
    QVERIFY(fx.dialogs.errorBoxes.isEmpty()); // never on top of the open box
    fx.dialogs.open = false;
    QTRY_COMPARE(fx.dialogs.errorBoxes.size(), 1); // then one box for all three
    QVERIFY(fx.dialogs.errorBoxes[0].contains(QStringLiteral("실패 1")));
    QVERIFY(fx.dialogs.errorBoxes[0].contains(QStringLiteral("외 2건의 에러가 더 발생했습니다.")));
    QVERIFY(fx.dialogs.errorBoxes[0].contains(QStringLiteral("- 실패 3")));
}

void TstReceivePath::errorFloodKeepsOnlyWhatTheBoxShows()
{
    SessionFixture fx;
    for (int i = 0; i < 100000; ++i) fx.session.router.routeEnvelope("KV"); // no command field
    ErrorReporter &r = fx.session.reporter;
    QCOMPARE(r.reportedCount(), 100000);
    QVERIFY(r.pendingKept() <= 4);          // the first and the latest few
    QVERIFY(r.lastMessages().size() <= 50); // the history the fuzzer reads
    r.flush();
    QCOMPARE(fx.dialogs.errorBoxes.size(), 1);
    QVERIFY(fx.dialogs.errorBoxes[0].contains(QStringLiteral("외 99999건의 에러가 더 발생했습니다.")));
    QCOMPARE(r.pendingKept(), 0);
}

void TstReceivePath::floodStaysBoundedAndRoutesEveryValidEnvelope_data()
{
    QTest::addColumn<bool>("smallBound"); // else the console's own, far above the burst
    QTest::newRow("reading pauses at a small bound") << true;
    QTest::newRow("the burst read a slice at a time") << false;
}

void TstReceivePath::floodStaysBoundedAndRoutesEveryValidEnvelope()
{
    QFETCH(bool, smallBound);
    SessionFixture fx;
    RecordingServer server;
    BridgeLink *sock = fx.session.connection.createLink(QStringLiteral("127.0.0.1"), server.port());
    const qsizetype kBound = smallBound ? 2000 : BridgeLink::kQueueBoundEnvelopes;
    const qsizetype kBoundBytes = smallBound ? 64 * 1024 : BridgeLink::kQueueBoundBytes;
    sock->setQueueBound(kBound, kBoundBytes);
    sock->open();
    QTRY_VERIFY(sock->isConnected() && server.peer);

    // Bad envelopes (no command; a bad page number) between good ones: each good one
    // adds a participant, so the table shows that none was lost.
    constexpr int kValid = 3000, kBadPerValid = 40;
    QByteArray burst;
    for (int i = 0; i < kValid; ++i) {
        for (int k = 0; k < kBadPerValid; ++k)
            burst += FrameCodec::frameEnvelope(k % 2 ? QByteArray("KV") : QByteArray("KV~1~ACV.PL~x~0~0"));
        burst += FrameCodec::frameEnvelope("KV~2~ACV.P.ADD~p" + QByteArray::number(i) + "~" +
                                          WideText::encode(QStringLiteral("참석자")));
    }
    server.peer->write(burst);

    qsizetype mostQueued = 0, mostBytes = 0;
    bool paused = false;
    auto measure = [&] {
        mostQueued = std::max(mostQueued, sock->queueCount());
        mostBytes = std::max(mostBytes, sock->queuedBytes());
        paused = paused || sock->readingPaused();
    };
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, measure);
    QObject::connect(sock, &BridgeLink::dataReady, measure); // right after a read, when the queue is fullest
    sample.start(0);
    QTRY_COMPARE_WITH_TIMEOUT(fx.session.table.size(), qsizetype(kValid), 60000);
    sample.stop();

    // Every participant in the order sent: nothing lost or reordered between slices of reading.
    for (int i = 0; i < kValid; ++i) QCOMPARE(fx.session.table.at(i).partyId(), QStringLiteral("p%1").arg(i));
    if (smallBound) QVERIFY(paused); // the bound engaged: the bridge was slowed by TCP, not by memory
    // One read (at most the socket's read buffer) may land on top of the bound.
    const qsizetype oneRead = BridgeLink::kReadSliceBytes;
    QVERIFY2(mostBytes <= kBoundBytes + oneRead, qPrintable(QString::number(mostBytes)));
    QVERIFY2(mostQueued <= kBound + oneRead / 6, qPrintable(QString::number(mostQueued)));
    QCOMPARE(fx.session.reporter.reportedCount(), kValid * kBadPerValid);
    QVERIFY(fx.session.reporter.pendingKept() <= 4);
    QCOMPARE(sock->queueCount(), 0);
}

QTEST_GUILESS_MAIN(TstReceivePath)
#include "tst_receive_path.moc"
