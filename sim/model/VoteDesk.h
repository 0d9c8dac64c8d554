#pragma once
// Runs the votes of the bridge's conferences: a console configures a question with up
// to nine answers and starts the vote; everyone with a connected call may then press
// the number of one answer, once. The counts go out as they change, at most one count
// message per conference every count interval, and at once when the vote completes
// or is stopped.
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace sim {

class Bridge;
class Conference;
struct Participant;

class VoteDesk : public QObject
{
    Q_OBJECT
public:
    explicit VoteDesk(Bridge &bridge, QObject *parent = nullptr);

    // The console's requests. Each returns why it was refused, or nothing when done.
    QString acquire(Conference &conf);
    QString configure(Conference &conf, const QString &question, const QStringList &answers);
    QString start(Conference &conf); // also a re-vote: the counts begin again
    QString stop(Conference &conf);
    QString release(Conference &conf);

    // One participant's ballot: the answer's number. False when it does not count.
    bool cast(Conference &conf, const QString &partyId, int answer);

    void setCountIntervalMs(int ms) { m_intervalMs = std::max(ms, 0); }
    int countIntervalMs() const { return m_intervalMs; }
    // A count message waits for its interval: some conference's counts changed since
    // their last message.
    bool countsDue() const { return !m_dirty.isEmpty(); }

signals:
    void configured(Conference *conf);
    void counted(Conference *conf);
    void opened(Conference *conf);    // ballots are taken from now on
    void closed(Conference *conf);    // no more ballots: stopped, complete or replaced
    void completed(Conference *conf); // everyone entitled has voted

private:
    void onKeys(Conference *conf, const QString &partyId, const QString &digits);
    void dropVoter(Conference &conf, const QString &partyId);
    void close(Conference &conf);
    void countChanged(Conference &conf);
    void publishNow(Conference &conf);
    void flush();

    Bridge &m_bridge;
    int m_intervalMs = 20; // about fifty count messages a second while ballots pour in
    QTimer m_flush;
    QElapsedTimer m_sinceFlush;
    QSet<QString> m_dirty; // conferences whose counts changed since their last message
};

} // namespace sim
