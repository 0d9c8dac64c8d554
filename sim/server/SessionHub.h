#pragma once
// The listening socket and the consoles connected to it. Hands out channel keys and
// keeps the counters of connections that have ended.
#include "server/ConsoleSession.h"

#include <QHostAddress>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>

namespace sim {

class SessionHub : public QObject
{
    Q_OBJECT
public:
    SessionHub(const SessionConfig &config, SimLog &log, quint32 seed, QObject *parent = nullptr);
    ~SessionHub() override;

    bool listen(const QHostAddress &address, quint16 port);
    void close(); // stops listening and cuts every console off
    // Cuts every console off and goes on listening; returns how many there were.
    int dropAll(const QString &why);
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

    const QList<ConsoleSession *> &sessions() const { return m_sessions; }
    ConsoleSession *session(int id) const;
    // Every connection so far, open or ended, in the order they came.
    QList<SessionStats> allStats() const;

    // A key no other channel on this bridge has had.
    QByteArray newKey();

signals:
    void sessionOpened(ConsoleSession *session);
    void envelopeReceived(ConsoleSession *session, const QByteArray &envelope);
    void checksumMismatch(ConsoleSession *session, const QByteArray &envelope);

private:
    void onNewConnection();
    void onDisconnected(ConsoleSession *session);

    QTcpServer m_server;
    SessionConfig m_config;
    SimLog &m_log;
    QRandomGenerator m_rng;
    QSet<QByteArray> m_keysGiven;
    QList<ConsoleSession *> m_sessions;
    QList<SessionStats> m_ended;
    int m_nextSession = 1;
};

} // namespace sim
