#pragma once
// Logins ("LS.CS") on the three channels: each opens its channel with a fresh key and
// answers with what a console needs to start: the bridge and conference lists, the
// operator, or the whole picture of one conference.
#include <QObject>

namespace sim {

class Bridge;
class Conference;
class ConsoleSession;
class Request;
class SessionHub;
class SimLog;

class LoginHandler : public QObject
{
    Q_OBJECT
public:
    LoginHandler(Bridge &bridge, SessionHub &hub, SimLog &log, QObject *parent = nullptr);

    void handle(ConsoleSession &session, const Request &req);

    int participantsPerPage = 50;
    int conferencesPerPart = 50;

signals:
    void conferenceWatched(Conference *conf, ConsoleSession *session);

private:
    void bridgeView(ConsoleSession &session);
    void control(ConsoleSession &session, const QString &confId);
    void conferenceView(ConsoleSession &session, const QString &confId);
    void reject(ConsoleSession &session, QByteArrayView family, QByteArrayView reason, const QString &why);

    Bridge &m_bridge;
    SessionHub &m_hub;
    SimLog &m_log;
};

} // namespace sim
