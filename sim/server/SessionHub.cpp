/*
 * Accepts console connections, wraps each socket in a session and passes that session's signals on
 * as the hub's own, so a listener connects to the hub once rather than to each console. A session
 * stays in m_sessions until it reports its end; onDisconnected then moves its counters to m_ended
 * and schedules the object for deletion. Statistics are therefore joined from both lists.
 */
#include "server/SessionHub.h"

#include "server/SimLog.h"

#include <algorithm>

namespace sim {

SessionHub::SessionHub(const SessionConfig &config, SimLog &log, quint32 seed, QObject *parent)
    : QObject(parent), m_config(config), m_log(log), m_rng(seed)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SessionHub::onNewConnection);
}

SessionHub::~SessionHub()
{
    close();
}

bool SessionHub::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void SessionHub::close()
{
    m_server.close();
    dropAll(QStringLiteral("the bridge is shutting down"));
}

int SessionHub::dropAll(const QString &why)
{
    // Walks a copy, because a session that reports its end during the call makes onDisconnected
    // take it out of m_sessions.
    const QList<ConsoleSession *> open = m_sessions;
    for (ConsoleSession *s : open) s->disconnectFromConsole(why);
    return int(open.size());
}

ConsoleSession *SessionHub::session(int id) const
{
    for (ConsoleSession *s : m_sessions)
        if (s->id() == id) return s;
    return nullptr;
}

QList<SessionStats> SessionHub::allStats() const
{
    QList<SessionStats> all = m_ended;
    for (const ConsoleSession *s : m_sessions) all.append(s->stats());
    // The joined list starts with the ended sessions in the order they ended; sorting by number
    // turns 2 ended, 1 and 3 open into 1, 2, 3.
    std::sort(all.begin(), all.end(), [](const SessionStats &a, const SessionStats &b) { return a.session < b.session; });
    return all;
}

QByteArray SessionHub::newKey()
{
    for (;;) {
        // The lower bound gives every key eight hex digits without a leading zero. A key already
        // handed out is drawn again, and equal seeds give equal sequences of keys.
        const QByteArray key = QByteArray::number(m_rng.bounded(0x10000000u, 0xFFFFFFFFu), 16).toUpper();
        if (!m_keysGiven.contains(key)) {
            m_keysGiven.insert(key);
            return key;
        }
    }
}

void SessionHub::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *session = new ConsoleSession(socket, m_nextSession++, m_config, m_log, this);
        connect(session, &ConsoleSession::envelopeReceived, this, &SessionHub::envelopeReceived);
        connect(session, &ConsoleSession::checksumMismatch, this, &SessionHub::checksumMismatch);
        connect(session, &ConsoleSession::disconnected, this, &SessionHub::onDisconnected);
        m_sessions.append(session);
        m_log.event(QStringLiteral("#%1 console connected from %2").arg(session->id()).arg(session->stats().peer));
        emit sessionOpened(session);
    }
}

void SessionHub::onDisconnected(ConsoleSession *session)
{
    // A repeated report finds nothing to remove and stops here, so the counters are not stored
    // twice.
    if (!m_sessions.removeOne(session)) return;
    m_ended.append(session->stats());
    // Deletion waits for the event loop, since the session may still be inside the signal that led
    // here.
    session->deleteLater();
}

} // namespace sim
