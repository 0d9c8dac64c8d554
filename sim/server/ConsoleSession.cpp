/*
 * Carries one console connection: it cuts incoming bytes into frames and emits their envelopes,
 * and it numbers, frames and writes outgoing messages. Outgoing envelopes pass through
 * sendEnvelope, writeFrame and write in turn, and configured faults are injected on the way. Bytes
 * held back by a cut frame make everything later wait, so the stream keeps its order. The closing
 * flag is set once, by either way of closing; after that no envelope is sent or passed on, and
 * disconnected is emitted a single time.
 */
#include "server/ConsoleSession.h"

#include "base/Cp949.h"
#include "faults/FaultInjector.h"
#include "faults/FaultMessages.h"
#include "protocol/Message.h"
#include "server/SimLog.h"

#include <utility>

namespace sim {

ConsoleSession::ConsoleSession(QTcpSocket *socket, int id, const SessionConfig &config, SimLog &log,
                               QObject *parent)
    : QObject(parent), m_socket(socket), m_log(log), m_config(config), m_cutter(config.maxFrameBytes)
{
    socket->setParent(this);
    m_stats.session = id;
    m_stats.peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    connect(socket, &QTcpSocket::readyRead, this, &ConsoleSession::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] { disconnectFromConsole(QStringLiteral("closed by the console")); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket) disconnectFromConsole(m_socket->errorString());
    });
    // An interval of zero or less turns the keep-alives off.
    if (m_config.keepAliveMs > 0) {
        connect(&m_keepAlive, &QTimer::timeout, this, &ConsoleSession::sendKeepAlive);
        m_keepAlive.start(m_config.keepAliveMs);
    }
}

ConsoleSession::~ConsoleSession() = default;

bool ConsoleSession::watches(const QString &confId) const
{
    const ChannelState &view = channel(Channel::ConferenceView);
    return !m_closing && view.open && view.confId == confId;
}

void ConsoleSession::openChannel(Channel c, const QByteArray &key, const QString &confId)
{
    ChannelState &ch = channel(c);
    // The whole state is replaced, so nothing of an earlier use of the channel, its sequence
    // number included, carries over.
    ch = ChannelState{};
    ch.open = true;
    ch.key = key;
    ch.confId = confId;
}

// Puts the channel's key and next sequence number before the body: after number 6 the envelope
// reads key~7~body. The number is used up even if the session is closing or the frame is dropped.
void ConsoleSession::send(Channel c, const Message &message)
{
    ChannelState &ch = channel(c);
    QByteArray envelope;
    envelope.reserve(ch.key.size() + message.body().size() + 14);
    envelope.append(ch.key).append('~').append(QByteArray::number(++ch.seq)).append('~').append(message.body());
    sendEnvelope(envelope, message.command());
    if (m_config.faults) injectAfter(c);
}

// Runs after each channel message. The injected messages go through send() themselves, so they
// carry a valid key and the next number, and they may draw a further fault in turn.
void ConsoleSession::injectAfter(Channel c)
{
    // Only the conference view: its handlers meet the bulk of what a bridge sends.
    if (c != Channel::ConferenceView || m_closing) return;
    FaultInjector &faults = *m_config.faults;
    if (faults.take(Fault::MalformedEnvelope)) {
        ++m_stats.faultsInjected;
        send(c, FaultMessages::malformed(faults));
    }
    if (faults.take(Fault::UnknownCommand)) {
        ++m_stats.faultsInjected;
        send(c, FaultMessages::unknownCommand(faults));
    }
}

// Uses the fixed key 0 and a counter of its own, so these messages leave the channels' sequences
// alone.
void ConsoleSession::sendUnkeyed(const Message &message)
{
    sendEnvelope("0~" + QByteArray::number(++m_loginSeq) + '~' + message.body(), message.command());
}

void ConsoleSession::sendKeepAlive()
{
    if (m_closing) return;
    ++m_stats.keepAlivesSent;
    // Goes straight to write(), past the frame faults and the envelope counts, but still waits
    // behind held bytes so that it cannot land inside a cut frame.
    write(QByteArray(1, FrameCodec::STX) + FrameCodec::kKeepAlive.toByteArray() + QByteArray(1, FrameCodec::ETX));
}

void ConsoleSession::sendEnvelope(const QByteArray &envelope, QByteArrayView command)
{
    if (m_closing) return;
    if (m_config.faults && m_config.faults->take(Fault::Drop)) {
        // This frame never arrives whole, so it does not count as sent.
        const QByteArray frame = FrameCodec::frameEnvelope(envelope);
        // At least one byte goes out but not the whole frame: for 20 bytes the cut is drawn
        // between 1 and 19.
        closeMidFrame(frame.left(m_config.faults->between(1, int(frame.size()) - 1)));
        return;
    }
    ++m_stats.envelopesSent;
    ++m_stats.sentByCommand[command.toByteArray()];
    m_log.traffic(id(), 'S', envelope);
    writeFrame(FrameCodec::frameEnvelope(envelope));
}

void ConsoleSession::writeFrame(QByteArray frame)
{
    FaultInjector *faults = m_config.faults;
    if (!faults) {
        write(frame);
        return;
    }
    if (faults->take(Fault::Garbage)) {
        ++m_stats.faultsInjected;
        write(faults->garbage(faults->between(1, 64)));
    }
    if (faults->take(Fault::BadChecksum) && frame.size() >= 6) {
        ++m_stats.faultsInjected;
        // The sum pair's last digit, changed to another hex digit.
        char &digit = frame[frame.size() - 2];
        // The digit sits just before the closing ETX. Any digit but 0 becomes 0, and 0 becomes F,
        // so the sum surely differs.
        digit = digit == '0' ? 'F' : '0';
    }
    if (faults->take(Fault::CutFrame) && frame.size() >= 2) {
        ++m_stats.faultsInjected;
        const int cut = faults->between(1, int(frame.size()) - 1);
        write(frame.left(cut));
        // Only the first cut starts the timer, so this test must come before the append. If bytes
        // are already held, write() has just queued this frame's head behind them and the tail
        // follows; the running timer releases it all in order. A 40-byte frame cut at 15 sends 15
        // bytes and holds 25.
        if (m_held.isEmpty())
            QTimer::singleShot(faults->between(1, 30), this, &ConsoleSession::releaseHeld);
        m_held.append(frame.mid(cut)); // and what follows waits behind it
        return;
    }
    write(frame);
}

void ConsoleSession::releaseHeld()
{
    // The buffer is emptied before writing, because write() would otherwise see held bytes and
    // append these to them again.
    const QByteArray held = std::exchange(m_held, {});
    write(held);
}

void ConsoleSession::write(const QByteArray &bytes)
{
    if (!m_held.isEmpty()) {
        m_held.append(bytes);
        return;
    }
    if (!m_socket) return;
    m_socket->write(bytes);
    // A console that stops reading is cut off once the unsent bytes pass the limit. Any write can
    // therefore end the session, and callers must expect it to be closing afterwards.
    if (m_socket->bytesToWrite() > m_config.maxBacklogBytes)
        disconnectFromConsole(QStringLiteral("the console is not reading (%1 bytes waiting)").arg(m_socket->bytesToWrite()));
}

void ConsoleSession::onReadyRead()
{
    if (!m_socket) return;
    const QByteArray chunk = m_socket->readAll();
    m_cutter.feed(
        chunk, [this](QByteArrayView payload) { onPayload(payload); },
        [this](const FrameCutter::Dropped &dropped) {
            if (dropped.head.isEmpty()) return; // the end of one already counted
            ++m_stats.oversizedFrames;
            m_log.event(QStringLiteral("#%1 dropped an oversized frame (%2 bytes%3)")
                            .arg(id())
                            .arg(dropped.bytes)
                            .arg(dropped.ended ? QString() : QStringLiteral(" so far")));
        });
}

void ConsoleSession::onPayload(QByteArrayView payload)
{
    // Tested for each payload, since one chunk can hold several requests and serving the first may
    // close the session.
    if (m_closing) return;
    ++m_stats.framesReceived;
    QByteArray envelope;
    if (!FrameCodec::acceptPayload(payload, envelope)) return;
    // The checksum is the payload's last four characters; a shorter payload is compared whole.
    const QByteArrayView sent = payload.size() >= 4 ? payload.last(4) : payload;
    if (sent != FrameCodec::checksumText(envelope)) {
        // Logged and counted, and the request is still served: the console's frames are
        // what is under test here, and a refused frame would hide the rest of its run.
        ++m_stats.checksumMismatches;
        m_log.event(QStringLiteral("#%1 checksum mismatch: got \"%2\", expected \"%3\" for %4")
                        .arg(id())
                        .arg(Cp949::decode(sent), QString::fromLatin1(FrameCodec::checksumText(envelope)),
                             SimLog::preview(envelope, 200)));
        emit checksumMismatch(this, envelope);
    }
    m_log.traffic(id(), 'R', envelope);
    emit envelopeReceived(this, envelope);
}

void ConsoleSession::closeMidFrame(const QByteArray &partialFrame)
{
    if (m_closing || !m_socket) return;
    ++m_stats.faultsInjected;
    // Held bytes go first, so the partial frame is the last thing the console receives.
    releaseHeld();
    m_socket->write(partialFrame);
    m_closing = true;
    m_stats.connected = false;
    m_stats.closedByBridge = true;
    m_keepAlive.stop();
    m_log.event(QStringLiteral("#%1 %2 lost mid-frame on purpose").arg(id()).arg(m_stats.peer));
    // The socket outlives this session until what it holds is written and the close
    // is done, as a bridge's kernel would deliver it; a console that stops reading
    // is cut off after a while.
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    // Cuts the socket's signals to this session, so its later close is not handled here as a
    // second disconnect.
    socket->disconnect(this);
    socket->setParent(parent()); // the hub, so that a bridge shut down meanwhile frees it
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so if it is deleted earlier the callback never runs.
    QTimer::singleShot(30000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromHost();
    emit disconnected(this);
}

// The first reason wins and later calls return at once. The flag is set and the signals are cut
// before abort(), which can emit disconnected immediately and lead back here.
void ConsoleSession::disconnectFromConsole(const QString &why)
{
    if (m_closing) return;
    m_closing = true;
    m_stats.connected = false;
    m_keepAlive.stop();
    m_log.event(QStringLiteral("#%1 %2 disconnected: %3").arg(id()).arg(m_stats.peer, why));
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    emit disconnected(this);
}

} // namespace sim
