#pragma once
// The room voting: when a vote opens, everyone entitled presses the number of one
// answer at a random moment within the voting time, the first answers a little more
// often than the last. Seeded, so a run can be repeated; it can be switched off for
// tests that cast every ballot by hand.
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <vector>

namespace sim {

class Bridge;
class Conference;
class VoteDesk;

class VoterCrowd : public QObject
{
    Q_OBJECT
public:
    VoterCrowd(Bridge &bridge, VoteDesk &votes, quint32 seed, QObject *parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void setSeconds(double seconds) { m_windowMs = std::max<qint64>(1, qint64(seconds * 1000)); }
    double seconds() const { return double(m_windowMs) / 1000; }
    qsizetype ballotsWaiting() const { return qsizetype(m_ballots.size()); }

private:
    struct Ballot
    {
        qint64 due;
        QString confId;
        QString partyId;
        int answer;
    };
    void onOpened(Conference *conf);
    void forget(const QString &confId);
    void tick();

    Bridge &m_bridge;
    QRandomGenerator m_rng;
    bool m_enabled = true;
    qint64 m_windowMs = 4000;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<Ballot> m_ballots; // the latest due first, so the next one is at the back
};

} // namespace sim
