#include "BridgeConnection.h"

#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "base/TraceLog.h"
#include "link/BridgeLink.h"
#include "startup/ErrorReporter.h"
#include "startup/Lifecycle.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

BridgeConnection::BridgeConnection(Router &router, RequestPath &requests, ErrorReporter &reporter, LogPane &log,
                                   Lifecycle &lifecycle, bool trace, QObject *parent)
    : QObject(parent), m_router(router), m_requests(requests), m_reporter(reporter), m_log(log),
      m_lifecycle(lifecycle), m_trace(trace)
{
    // One burst of failures makes one box however many slices its drain takes.
    m_reporter.setDeferWhile([this] { return m_sock && m_sock->queueCount() > 0; });
    m_lifecycle.setBusy([this] { return m_drainDepth > 0; });
    connect(&m_lifecycle, &Lifecycle::closingStarted, this, &BridgeConnection::progress);
    // The diagnostic logs are written on every envelope: their first failed write is one box.
    if (m_trace)
        connect(&TraceLog::events(), &TraceLog::writeFailed, this,
                [this](const QString &text) { m_reporter.report(ConsoleError::inOut(text)); });
}

BridgeConnection::~BridgeConnection()
{
    m_reporter.setDeferWhile({});
    m_lifecycle.setBusy({});
    closeLink();
}

BridgeLink *BridgeConnection::createLink(const QString &address, quint16 port)
{
    closeLink();
    m_sock = std::make_unique<BridgeLink>(address, port);
    m_sock->setTraceFlag(m_trace);
    m_sock->setSilenceTimeoutMs(m_silenceMs);
    m_linkFailed = false;
    connect(m_sock.get(), &BridgeLink::dataReady, this, &BridgeConnection::onDataReady);
    connect(m_sock.get(), &BridgeLink::connectedChanged, this, [this](bool up) {
        emit linkStateChanged(up);
        emit progress();
    });
    connect(m_sock.get(), &BridgeLink::linkError, this, &BridgeConnection::onLinkError);
    connect(m_sock.get(), &BridgeLink::logLine, &m_log, &LogPane::show);
    connect(m_sock.get(), &BridgeLink::frameDropped, this,
            [this](const QString &message) { m_reporter.report(ConsoleError::general(message)); });
    attachLink(m_sock.get());
    return m_sock.get();
}

void BridgeConnection::attachLink(LinkChannel *link)
{
    m_link = link;
    m_requests.setLink(link);
}

bool BridgeConnection::linkConnected() const
{
    return m_link && m_link->isConnected();
}

void BridgeConnection::closeLink()
{
    if (m_sock) {
        m_sock->disconnect(this);
        m_sock->close();
        const qsizetype unrouted = m_sock->queueCount();
        if (unrouted > 0)
            m_log.show(QStringLiteral("연결을 닫으면서 처리하지 못한 메시지 %1건을 버렸습니다.").arg(unrouted));
        emit linkClosed(m_sock->envelopesQueued(), unrouted);
    }
    if (m_link == m_sock.get()) attachLink(nullptr);
    // Inside a drain the link is still on the call stack (its data-ready signal):
    // it is freed once control has left it.
    if (m_drainDepth > 0)
        m_sock.release()->deleteLater();
    else
        m_sock.reset();
}

void BridgeConnection::onLinkError(const QString &message)
{
    m_linkFailed = true;
    if (m_quietErrors)
        m_log.show(QStringLiteral("재접속 실패 : ") + message);
    else
        m_reporter.report(ConsoleError::general(message));
    emit progress();
}

void BridgeConnection::onDataReady()
{
    // What the link queued is routed on a turn of its own. The link's wake-ups and a
    // drain's own continuation could wait in one turn of the event loop, each routing a
    // slice: back to back, the window stood still for all of them. Within a handler's
    // box (a drain on the stack) the queue is drained as it comes, as before.
    if (m_drainDepth > 0) return drain();
    if (m_drainPosted) return;
    m_drainPosted = true;
    QMetaObject::invokeMethod(this, &BridgeConnection::continueDrain, Qt::QueuedConnection);
}

void BridgeConnection::continueDrain()
{
    m_drainPosted = false;
    drain();
}

void BridgeConnection::drain()
{
    if (!m_sock) return;
    ++m_drainDepth;
    QByteArrayView envelope;
    int n = 0;
    QElapsedTimer slice;
    slice.start();
    while (m_sock && m_sock->popEnvelope(envelope)) {
        // The view lasts only until the link reads again, which a handler's box allows.
        const QString shown = m_log.enabled() ? Cp949::decode(envelope) : QString();
        m_router.routeEnvelope(envelope);
        if (m_log.enabled()) m_log.show(QString::number(n) + QStringLiteral(" : ") + shown);
        ++n;
        // A burst is drained in slices of a few milliseconds, so the window repaints
        // and timers run in between; the link posts nothing new while envelopes wait.
        // The clock is read every few envelopes: on a large sorted conference one
        // envelope can take a tenth of a millisecond.
        if ((n & 7) == 0 && m_drainDepth == 1 && slice.elapsed() >= kDrainSliceMs && m_sock &&
            m_sock->queueCount() > 0) {
            if (!m_drainPosted) QMetaObject::invokeMethod(this, &BridgeConnection::continueDrain, Qt::QueuedConnection);
            m_drainPosted = true;
            break;
        }
    }
    --m_drainDepth;
    emit drainFinished();
    emit progress();
    if (m_drainDepth == 0) m_lifecycle.drainEnded();
}

bool BridgeConnection::waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    if (condition()) return true;
    if (m_lifecycle.closing()) return false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &BridgeConnection::progress, &loop, [&] {
        if (m_lifecycle.closing() || condition()) loop.quit();
    });
    deadline.start(milliseconds);
    loop.exec();
    return condition();
}
