#include "BridgeLink.h"

#include "base/Cp949.h"
#include "base/TraceLog.h"

#include <QDir>
#include <QTime>

BridgeLink::BridgeLink(const QString &address, quint16 port, QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_address(address), m_port(port)
{
    // A bounded read keeps one read event short under a burst; the rest follows in
    // the next read, and the frame cutter joins whatever a read boundary splits.
    m_socket->setReadBufferSize(kReadSliceBytes);
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, &BridgeLink::onSilence);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connected = true;
        m_errorReported = false;
        if (m_silence.interval() > 0) m_silence.start();
        emit connectedChanged(true);
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        const bool was = m_connected;
        m_connected = false;
        m_silence.stop();
        if (was) emit connectedChanged(false);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &BridgeLink::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &BridgeLink::onError);
}

BridgeLink::~BridgeLink()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

void BridgeLink::open()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState) return;
    m_socket->connectToHost(QHostAddress(m_address), m_port);
}

void BridgeLink::setSilenceTimeoutMs(int ms)
{
    m_silence.setInterval(qMax(ms, 0));
    if (ms <= 0) m_silence.stop();
}

void BridgeLink::close()
{
    m_silence.stop();
    if (m_socket->state() == QAbstractSocket::UnconnectedState) return;
    m_socket->abort();
    if (m_connected) {
        m_connected = false;
        emit connectedChanged(false);
    }
}

bool BridgeLink::sendFrames(const QByteArray &frames)
{
    // A closed link drops the bytes at once: waiting for a socket that cannot take
    // them only freezes the window. QTcpSocket buffers the whole write, so a request
    // is never sent in part, whatever its length.
    if (!m_connected || m_socket->state() != QAbstractSocket::ConnectedState) {
        emit logLine(QStringLiteral("연결이 끊어져 전송하지 못했습니다: %1 bytes").arg(frames.size()));
        return false;
    }
    if (frames.size() > 8) trace("S: ", frames);
    if (m_socket->write(frames) != frames.size()) {
        onWriteFailed();
        return false;
    }
    return true;
}

bool BridgeLink::popEnvelope(QByteArrayView &out)
{
    if (!m_queue.pop(out)) {
        // Everything received is routed: a burst's buffer is not kept for the next.
        m_queue.releaseIfEmpty();
        return false;
    }
    if (m_queue.isEmpty()) m_posted = false;
    if (m_paused && m_queue.count() <= m_boundEnvelopes / 2 && m_queue.bytes() <= m_boundBytes / 2) {
        // The socket announces only new bytes: what waits in its buffer is read now.
        m_paused = false;
        QMetaObject::invokeMethod(this, &BridgeLink::onReadyRead, Qt::QueuedConnection);
    }
    return true;
}

void BridgeLink::acceptBytes(QByteArrayView chunk)
{
    m_cutter.feed(
        chunk,
        [this](QByteArrayView payload) {
            QByteArrayView envelope;
            if (FrameCodec::acceptPayload(payload, envelope)) {
                m_queue.push(envelope);
                ++m_envelopesQueued;
            }
        },
        [this](const FrameCutter::Dropped &dropped) { onFrameDropped(dropped); });
    postDataReady();
}

void BridgeLink::onFrameDropped(const FrameCutter::Dropped &dropped)
{
    const QString folder = TraceLog::logFolder(), file = TraceLog::sockTraceName();
    QByteArray line("D: ");
    line.append(QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")).toLatin1());
    if (dropped.head.isEmpty()) {
        // The end of a frame told as it passed the bound: its length in all.
        const QString text = QStringLiteral("버린 프레임의 끝: 모두 %1 bytes").arg(dropped.bytes);
        emit logLine(text);
        TraceLog::appendBytes(folder, file, line + Cp949::encode(text));
        return;
    }
    const QString size = dropped.ended ? QStringLiteral("%1 bytes").arg(dropped.bytes)
                                       : QStringLiteral("%1 bytes 이상").arg(dropped.bytes);
    emit logLine(QStringLiteral("너무 긴 프레임을 버렸습니다: ") + size);
    // Delivered builds show no log and keep no trace of the link, yet this is the only
    // record of what the bridge sent: its first bytes go to the trace file in any build,
    // one short line per frame of a megabyte or more.
    line.append(Cp949::encode(QStringLiteral("너무 긴 프레임을 버렸습니다: %1, 처음 %2 bytes: ")
                                  .arg(size)
                                  .arg(dropped.head.size())));
    line.append(dropped.head.data(), dropped.head.size());
    const bool kept = TraceLog::appendBytes(folder, file, line);
    if (m_dropReported) return;
    m_dropReported = true;
    QString message =
        QStringLiteral("브리지로부터 받은 너무 긴 데이타(%1)를 버렸습니다. 그 뒤의 데이타는 그대로 처리합니다.")
            .arg(size);
    if (kept)
        message += QStringLiteral("\r처음 %1 bytes를 %2에 남겼습니다.")
                       .arg(dropped.head.size())
                       .arg(QDir::toNativeSeparators(QDir(folder).filePath(file)));
    emit frameDropped(message);
}

void BridgeLink::postDataReady()
{
    if (m_queue.isEmpty() || m_posted) return;
    m_posted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A drain may have emptied the queue in between (a nested drain inside a
            // modal box); the flag then is already clear and the next read posts again.
            if (!m_queue.isEmpty()) emit dataReady();
        },
        Qt::QueuedConnection);
}

void BridgeLink::onReadyRead()
{
    // Bytes waiting while reading is paused are not silence either.
    if (m_silence.interval() > 0 && m_connected) m_silence.start();
    if (overBound()) {
        m_paused = true;
        return;
    }
    readAvailable();
}

void BridgeLink::readAvailable()
{
    if (!m_readBuffer) m_readBuffer = std::make_unique_for_overwrite<char[]>(size_t(kReadSliceBytes));
    const qint64 got = m_socket->read(m_readBuffer.get(), kReadSliceBytes);
    if (got <= 0) return;
    const QByteArrayView bytes(m_readBuffer.get(), qsizetype(got));
    if (m_socket->bytesAvailable() > 0 && !m_readPosted) {
        m_readPosted = true;
        QMetaObject::invokeMethod(this, [this] {
            m_readPosted = false;
            onReadyRead();
        }, Qt::QueuedConnection);
    }
    if (bytes.size() > 8) trace("R: ", bytes);
    acceptBytes(bytes);
}

void BridgeLink::trace(const char *prefix, QByteArrayView bytes)
{
    if (!m_trace) return;
    QByteArray line(prefix);
    line.append(QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")).toLatin1());
    line.append(bytes.data(), bytes.size());
    // A trace that cannot be written is told once by the log itself; the data goes on.
    TraceLog::appendBytes(TraceLog::logFolder(), TraceLog::sockTraceName(), line);
}

QString BridgeLink::errorText(QAbstractSocket::SocketError error, bool wasConnected)
{
    // Once the link is up, a network failure happened while data moved, not while
    // connecting: the text says which way.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
        return wasConnected ? QStringLiteral("데이타 수신 중에 문제가 발생했습니다.")
                            : QStringLiteral("서버 연결에 실패했습니다.");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("소켓 접속이 끊어졌습니다.");
    case QAbstractSocket::HostNotFoundError: return QString();
    case QAbstractSocket::DatagramTooLargeError: return QStringLiteral("데이타 전송 중에 문제가 발생했습니다.");
    default: return QStringLiteral("소켓에 문제가 발생했습니다.");
    }
}

void BridgeLink::onWriteFailed()
{
    m_socket->abort();
    fail(QStringLiteral("데이타 전송 중에 문제가 발생했습니다."));
}

void BridgeLink::onSilence()
{
    if (!m_connected) return;
    // Bytes still waiting (reading paused for a long drain) mean the bridge did talk.
    if (m_paused || m_socket->bytesAvailable() > 0) return m_silence.start();
    m_socket->abort();
    // Rounded in 64 bits: an interval near the largest int must not wrap negative.
    const qint64 seconds = qMax<qint64>(1, (qint64(m_silence.interval()) + 500) / 1000);
    fail(QStringLiteral("브리지로부터 %1초 동안 아무 데이타도 받지 못했습니다. 연결이 끊어진 것으로 봅니다.").arg(seconds));
}

// The link is down: told once as a state change, and once as a failure until it is up again.
void BridgeLink::fail(const QString &text)
{
    m_silence.stop();
    if (m_connected) {
        m_connected = false;
        emit connectedChanged(false);
    }
    if (m_errorReported) return;
    m_errorReported = true;
    emit linkError(text);
}

void BridgeLink::onError(QAbstractSocket::SocketError error)
{
    // Bytes already read stay queued: the close below only stops further traffic.
    const QString text = errorText(error, m_connected);
    if (m_socket->bytesAvailable() > 0) readAvailable(); // what arrived before the failure still counts
    if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
    fail(text);
}
