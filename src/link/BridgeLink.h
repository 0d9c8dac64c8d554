#pragma once
// The console's one connection to the bridge control server. Reads every waiting
// byte, cuts frames (keeping a frame cut across reads), queues the envelopes and
// announces them with one posted data-ready call while the queue is not empty.
#include "link/EnvelopeQueue.h"
#include "wire/FrameCodec.h"
#include "link/LinkChannel.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

class BridgeLink : public QObject, public LinkChannel
{
    Q_OBJECT
public:
    BridgeLink(const QString &address, quint16 port, QObject *parent = nullptr);
    ~BridgeLink() override;

    void open();
    void close();

    bool sendFrames(const QByteArray &frames) override;
    bool isConnected() const override { return m_connected; }

    // Oldest envelope, or false when the queue is empty (out left unchanged, the queue's
    // buffer given back). The view stays valid until the next read or pop: the router
    // copies it first thing.
    bool popEnvelope(QByteArrayView &out);
    qsizetype queueCount() const { return m_queue.count(); }
    bool postedFlag() const { return m_posted; }

    void setTraceFlag(bool on) { m_trace = on; }
    // A bridge that stops sending (not even its keep-alive) while the connection stays
    // open is lost all the same: no byte for this long closes the link as a failure
    // would. 0 never does.
    void setSilenceTimeoutMs(int ms);
    void setMaxFrameBytes(qsizetype bytes) { m_cutter = FrameCutter(bytes); }

    // Feeds bytes as if the socket had read them (used by the read event; public for tests and fuzzing).
    void acceptBytes(QByteArrayView chunk);

    quint64 envelopesQueued() const { return m_envelopesQueued; }
    qsizetype queuedBytes() const { return m_queue.bytes(); }
    // Reading pauses while the queue holds more than this and resumes as the drain
    // empties it to half, so TCP itself slows a bridge that sends faster than the
    // console routes.
    void setQueueBound(qsizetype envelopes, qsizetype bytes) { m_boundEnvelopes = envelopes; m_boundBytes = bytes; }
    bool readingPaused() const { return m_paused; }
    static constexpr qsizetype kQueueBoundEnvelopes = 50000;
    static constexpr qsizetype kQueueBoundBytes = 8 * 1024 * 1024;
    // Bytes read and cut into envelopes per event, and all the socket holds for the
    // console: a burst of megabytes (a fresh list of 100,000) is read over several
    // events, so the window runs in between, and TCP holds the rest.
    static constexpr qsizetype kReadSliceBytes = 256 * 1024;

    // The link's own error texts, by kind of failure.
    static QString errorText(QAbstractSocket::SocketError error, bool wasConnected = false);

signals:
    void dataReady();         // posted, at most once while the queue is not empty
    void connectedChanged(bool connected);
    void linkError(const QString &message); // the socket failed; the link is closed
    void logLine(const QString &line);      // things worth telling the operator's log
    // A frame too long to be one the bridge means was dropped; the frames after it are
    // read as before. Once per link: a burst of them is one fault to tell, not many.
    void frameDropped(const QString &message);

private:
    void onReadyRead();
    void readAvailable();
    void onWriteFailed();
    void onError(QAbstractSocket::SocketError error);
    void onSilence();
    void onFrameDropped(const FrameCutter::Dropped &dropped);
    void fail(const QString &text);
    void trace(const char *prefix, QByteArrayView bytes);
    void postDataReady();

    QTcpSocket *m_socket;
    QTimer m_silence;
    QString m_address;
    quint16 m_port;
    FrameCutter m_cutter;
    EnvelopeQueue m_queue;
    // What each read lands in, kept: a buffer asked for afresh each time may come from
    // pages the system must hand out again, on every read of a burst.
    std::unique_ptr<char[]> m_readBuffer;
    bool m_posted = false;
    bool m_trace = false;
    bool m_connected = false;
    bool m_errorReported = false;
    bool m_dropReported = false;
    quint64 m_envelopesQueued = 0;
    qsizetype m_boundEnvelopes = kQueueBoundEnvelopes;
    qsizetype m_boundBytes = kQueueBoundBytes;
    bool m_readPosted = false; // the rest of a burst is to be read on the next event
    bool m_paused = false;
    bool overBound() const { return m_queue.count() > m_boundEnvelopes || m_queue.bytes() > m_boundBytes; }
};
