/*
 * Casts votes for a conference's participants by pressing keys on the bridge. When a round opens,
 * each pending participant gets one ballot with a random due time and a weighted answer; a 10 ms
 * timer then presses the key of each ballot that is due. Closing a round drops its leftover
 * ballots, and one list serves all conferences.
 */
#include "activity/VoterCrowd.h"

#include "model/Bridge.h"
#include "model/VoteDesk.h"

#include <algorithm>

namespace sim {

VoterCrowd::VoterCrowd(Bridge &bridge, VoteDesk &votes, quint32 seed, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_rng(seed)
{
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &VoterCrowd::tick);
    connect(&votes, &VoteDesk::opened, this, &VoterCrowd::onOpened);
    connect(&votes, &VoteDesk::closed, this, [this](Conference *conf) { forget(conf->id()); });
}

void VoterCrowd::setEnabled(bool on)
{
    m_enabled = on;
    if (!on) {
        m_ballots.clear();
        m_timer.stop();
    }
}

void VoterCrowd::onOpened(Conference *conf)
{
    forget(conf->id());
    if (!m_enabled) return;
    const VoteRound &v = conf->vote;
    QList<int> choices;
    for (int a = 1; a <= v.answers.size(); ++a)
        if (v.takes(a)) choices.append(a);
    if (choices.isEmpty()) return;
    // Weights n, n-1, ..., 1: the first answer is the most popular.
    const int n = int(choices.size());
    const int total = n * (n + 1) / 2;
    const qint64 now = m_clock.elapsed();
    // In roster order, not in the order of a hash, so a seed repeats a vote.
    for (qsizetype i = 0; i < conf->count(); ++i) {
        const QString &id = conf->at(i).id;
        if (!v.pending.contains(id)) continue;
        // With three choices the weights are 3, 2, 1 and the total is 6: rolls 0 to 2 give the
        // first choice, 3 and 4 the second, 5 the third.
        int roll = int(m_rng.bounded(total));
        int k = 0;
        while (roll >= n - k) roll -= n - k++;
        // Due 1 to m_windowMs milliseconds from now, since bounded() excludes its limit.
        m_ballots.push_back({now + 1 + qint64(m_rng.bounded(quint64(m_windowMs))), conf->id(), id, choices[k]});
    }
    std::sort(m_ballots.begin(), m_ballots.end(), [](const Ballot &a, const Ballot &b) { return a.due > b.due; });
    if (!m_ballots.empty() && !m_timer.isActive()) m_timer.start();
}

void VoterCrowd::forget(const QString &confId)
{
    std::erase_if(m_ballots, [&](const Ballot &b) { return b.confId == confId; });
    if (m_ballots.empty()) m_timer.stop();
}

void VoterCrowd::tick()
{
    const qint64 now = m_clock.elapsed();
    while (!m_ballots.empty() && m_ballots.back().due <= now) {
        // Taken off the list before the key press, because a closed signal raised during it would
        // make forget() erase from this same vector.
        const Ballot b = std::move(m_ballots.back());
        m_ballots.pop_back();
        Conference *conf = m_bridge.conference(b.confId);
        // The key press is what votes: the desk counts it as it would anyone's.
        if (conf && conf->vote.running) m_bridge.pressKeys(*conf, b.partyId, QString::number(b.answer));
    }
    if (m_ballots.empty()) m_timer.stop();
}

} // namespace sim
