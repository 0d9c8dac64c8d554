// The link's envelope queue keeps every envelope whole and in order, however pushes
// and pops interleave, the buffer grows, or routed envelopes are moved out of the way.
#include "link/EnvelopeQueue.h"

#include <QRandomGenerator>
#include <QTest>
#include <deque>

class TstEnvelopeQueue : public QObject
{
    Q_OBJECT
private slots:
    void keepsOrderAndBytes_data();
    void keepsOrderAndBytes();
    void emptyEnvelopeAndViewAfterLastPop();
    void aBurstsBufferIsGivenBackOnceRouted();
    void envelopesAtAndPastAChunksEnd();
};

void TstEnvelopeQueue::keepsOrderAndBytes_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("pushesPerPop"); // in tenths: 10 keeps the queue level, more lets it grow
    QTest::newRow("short, level") << 40 << 10;
    QTest::newRow("short, growing") << 40 << 13;
    QTest::newRow("long, level") << 5000 << 10;
    QTest::newRow("long, growing") << 5000 << 12;
}

void TstEnvelopeQueue::keepsOrderAndBytes()
{
    QFETCH(int, maxLength);
    QFETCH(int, pushesPerPop);
    QRandomGenerator rng(quint32(maxLength * 31 + pushesPerPop));
    EnvelopeQueue q;
    std::deque<QByteArray> expected;
    qsizetype expectedBytes = 0;
    int serial = 0;
    auto pushOne = [&] {
        QByteArray e = QByteArray::number(serial++) + '~';
        e += QByteArray(rng.bounded(maxLength), char('a' + serial % 26));
        q.push(e);
        expectedBytes += e.size();
        expected.push_back(std::move(e));
    };
    auto popOne = [&] {
        QByteArrayView v;
        QVERIFY(q.pop(v));
        QCOMPARE(v.toByteArray(), expected.front());
        expectedBytes -= expected.front().size();
        expected.pop_front();
    };
    for (int round = 0; round < 20000; ++round) {
        if (int(rng.bounded(10 + pushesPerPop)) < pushesPerPop || expected.empty())
            pushOne();
        else
            popOne();
        QCOMPARE(q.count(), qsizetype(expected.size()));
        QCOMPARE(q.bytes(), expectedBytes);
    }
    while (!expected.empty()) popOne();
    QByteArrayView v;
    QVERIFY(!q.pop(v));
    QVERIFY(q.isEmpty());
}

void TstEnvelopeQueue::emptyEnvelopeAndViewAfterLastPop()
{
    EnvelopeQueue q;
    q.push("");
    q.push("KV~1~ACV.X");
    QByteArrayView v = "unchanged";
    QVERIFY(q.pop(v));
    QVERIFY(v.isEmpty());
    QVERIFY(q.pop(v));
    // The last envelope is still readable after the queue became empty, until the next push.
    QCOMPARE(v.toByteArray(), QByteArray("KV~1~ACV.X"));
    QVERIFY(!q.pop(v));
    QCOMPARE(v.toByteArray(), QByteArray("KV~1~ACV.X"));
    q.push("KV~2~ACV.Y");
    QVERIFY(q.pop(v));
    QCOMPARE(v.toByteArray(), QByteArray("KV~2~ACV.Y"));
}


// A burst of a reconnection's fresh list grows the buffer to tens of megabytes; once it
// is routed the buffer goes, or the console would hold it until the next message.
void TstEnvelopeQueue::aBurstsBufferIsGivenBackOnceRouted()
{
    EnvelopeQueue q;
    const QByteArray envelope(1000, 'x');
    for (int i = 0; i < 8000; ++i) q.push(envelope);
    QVERIFY(q.capacity() >= size_t(8000) * 1000);
    QByteArrayView v;
    q.releaseIfEmpty(); // not while envelopes wait
    QVERIFY(q.capacity() >= size_t(8000) * 1000);
    while (q.pop(v)) QCOMPARE(v.size(), envelope.size());
    q.releaseIfEmpty();
    QVERIFY(q.capacity() < size_t(4) << 20);
    q.push("KV~1~ACV.X"); // and it still works
    QVERIFY(q.pop(v));
    QCOMPARE(v.toByteArray(), QByteArray("KV~1~ACV.X"));
}

// Envelopes that fill a chunk to its last byte, miss it by one, or are longer than a
// chunk come out whole and in order, and a chunk's bytes outlive the pop that left it.
void TstEnvelopeQueue::envelopesAtAndPastAChunksEnd()
{
    constexpr qsizetype chunk = qsizetype(EnvelopeQueue::kChunkBytes);
    constexpr qsizetype lengthBytes = 4;
    const QList<qsizetype> lengths{100, chunk - 100 - 2 * lengthBytes, 1, // the first chunk exactly full
                                   chunk - 2 * lengthBytes,                // one byte short of room
                                   chunk + 5, 0, 7};                       // longer than a chunk, then empty
    QList<QByteArray> sent;
    EnvelopeQueue q;
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            sent.append(QByteArray(lengths[i], char('a' + i)));
            q.push(sent.last());
        }
        QByteArrayView v, before;
        for (const QByteArray &e : sent) {
            QVERIFY(q.pop(v));
            QCOMPARE(v.size(), e.size());
            QVERIFY(v == e);
            // The envelope before is still there: its chunk is not written to or freed by a pop.
            if (!before.isNull()) QVERIFY(before == sent.value(sent.indexOf(e) - 1));
            before = v;
        }
        QVERIFY(!q.pop(v));
        sent.clear();
    }
    q.releaseIfEmpty();
    QCOMPARE(q.capacity(), size_t(0));
}

QTEST_GUILESS_MAIN(TstEnvelopeQueue)
#include "tst_envelope_queue.moc"
