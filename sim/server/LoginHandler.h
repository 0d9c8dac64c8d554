#pragma once
// Logins (Wire::Command::Login) on the three channels: each opens its channel with a fresh key and
// answers with what a console needs to start: the bridge and conference lists, the
// operator, or the whole picture of one conference.
#include <QObject>
#include <QPointer>
#include <QSet>

namespace sim {

class Bridge;
class Conference;
class FaultInjector;
enum class Fault;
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
    // Logins answered late or not at all, now and then, when faults are on.
    void setFaults(FaultInjector *faults) { m_faults = faults; }
    // The next login for this channel family (Wire::Family::BridgeView, Wire::Family::Control,
    // Wire::Family::ConfView) gets no answer.
    void leaveNextUnanswered(const QByteArray &family) { m_unanswered.insert(family); }
    // The next login for this family waits, unanswered, until answerHeld(): a bridge
    // slow to answer one channel while the others already work.
    void holdNext(const QByteArray &family) { m_toHold.insert(family); }
    void answerHeld();

    int participantsPerPage = 50;
    int conferencesPerPart = 50;

signals:
    void conferenceWatched(Conference *conf, ConsoleSession *session);

private:
    void answer(ConsoleSession &session, const Request &req);
    void misbehave(ConsoleSession &session, const Request &req, Fault kind);
    void bridgeView(ConsoleSession &session);
    void control(ConsoleSession &session, const QString &confId);
    void conferenceView(ConsoleSession &session, const QString &confId);
    void reject(ConsoleSession &session, QByteArrayView family, QByteArrayView reason, const QString &why);

    Bridge &m_bridge;
    SessionHub &m_hub;
    SimLog &m_log;
    FaultInjector *m_faults = nullptr;
    QSet<QByteArray> m_unanswered;
    QSet<QByteArray> m_toHold;
    struct Held
    {
        QPointer<ConsoleSession> session;
        QByteArray envelope;
    };
    QList<Held> m_held;
};

} // namespace sim
