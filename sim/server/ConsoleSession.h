#pragma once
// One console connection: cuts and checks its frames, keeps its three channels (key,
// sequence counter, watched conference) and sends it framed envelopes and keep-alives,
// counting every one.
#include "wire/FrameCodec.h"
#include "server/SessionStats.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <array>

namespace sim {

class FaultInjector;
class Message;
class SimLog;

enum class Channel { BridgeView = 0, Control = 1, ConferenceView = 2 };

struct ChannelState
{
    bool open = false;
    QByteArray key;
    qint64 seq = 0;
    QString confId;           // control: the conference controlled; view: the one watched
    bool talkerUpdates = false; // view only
};

struct SessionConfig
{
    int keepAliveMs = 5000;                     // 0: no keep-alives
    qsizetype maxFrameBytes = 1 << 20;          // a longer frame is dropped
    qint64 maxBacklogBytes = qint64(256) << 20; // a console this far behind is cut off
    FaultInjector *faults = nullptr;            // damage on purpose, or none
};

class ConsoleSession : public QObject
{
    Q_OBJECT
public:
    ConsoleSession(QTcpSocket *socket, int id, const SessionConfig &config, SimLog &log,
                   QObject *parent = nullptr);
    ~ConsoleSession() override;

    int id() const { return m_stats.session; }
    bool isOpen() const { return !m_closing; }
    const SessionStats &stats() const { return m_stats; }

    ChannelState &channel(Channel c) { return m_channels[size_t(c)]; }
    const ChannelState &channel(Channel c) const { return m_channels[size_t(c)]; }
    bool watches(const QString &confId) const;
    // A login (re)opens the channel with a new key and a fresh sequence counter.
    void openChannel(Channel c, const QByteArray &key, const QString &confId);

    void send(Channel c, const Message &message);
    // Sent before any channel is open: key "0" and the login counter.
    void sendUnkeyed(const Message &message);
    void sendKeepAlive();

    void noteKeyMismatch() { ++m_stats.keyMismatches; }
    void noteIgnored() { ++m_stats.ignoredRequests; }
    void noteFault() { ++m_stats.faultsInjected; }

    void disconnectFromConsole(const QString &why);

signals:
    void envelopeReceived(ConsoleSession *session, const QByteArray &envelope);
    void checksumMismatch(ConsoleSession *session, const QByteArray &envelope);
    void disconnected(ConsoleSession *session);

private:
    void onReadyRead();
    void onPayload(QByteArrayView payload);
    void sendEnvelope(const QByteArray &envelope, QByteArrayView command);
    void write(const QByteArray &bytes);
    void writeFrame(QByteArray frame);
    // As a connection lost in the middle of a write: what was sent before is
    // delivered, then the start of a frame that never ends, then the close.
    void closeMidFrame(const QByteArray &partialFrame);
    void releaseHeld();
    void injectAfter(Channel c);

    QPointer<QTcpSocket> m_socket;
    SimLog &m_log;
    SessionConfig m_config;
    FrameCutter m_cutter;
    QTimer m_keepAlive;
    std::array<ChannelState, 3> m_channels;
    qint64 m_loginSeq = 0;
    bool m_closing = false;
    QByteArray m_held; // the rest of a frame cut in two, and whatever followed it
    SessionStats m_stats;
};

} // namespace sim
