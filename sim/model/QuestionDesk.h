#pragma once
// Runs the question periods of the bridge's conferences: participants join the queue
// with their keypad while a period is open, the console in charge gives one of them
// the floor or takes them off the queue, and the queue follows the calls (whoever
// hangs up leaves it). Every change of a queue is announced once, as a whole.
#include <QObject>
#include <QString>

namespace sim {

class Bridge;
class Conference;
struct Participant;

class QuestionDesk : public QObject
{
    Q_OBJECT
public:
    // The keys a participant presses to ask a question, and to withdraw it.
    static inline const QString kJoinKeys = QStringLiteral("*1");
    static inline const QString kLeaveKeys = QStringLiteral("*2");

    explicit QuestionDesk(Bridge &bridge, QObject *parent = nullptr);

    // The console's requests. Each returns why it was refused, or nothing when done.
    QString acquire(Conference &conf);
    QString start(Conference &conf);
    QString promote(Conference &conf, const QString &partyId);
    QString remove(Conference &conf, const QString &partyId);
    QString stop(Conference &conf);
    QString release(Conference &conf);

    // A participant's own keypad.
    bool join(Conference &conf, const QString &partyId);
    bool leave(Conference &conf, const QString &partyId);

signals:
    void queueChanged(Conference *conf);
    // The console in charge gave this participant the floor (again, when they queued anew).
    void floorGiven(Conference *conf, const QString &partyId);

private:
    void onKeys(Conference *conf, const QString &partyId, const QString &digits);
    void onCallChanged(Conference *conf, const Participant *p);
    void dropFromQueue(Conference &conf, const QString &partyId);

    Bridge &m_bridge;
};

} // namespace sim
