/*
 * Runs the vote rounds of the bridge's conferences. A round's state lives in the conference's own
 * vote member, while the desk keeps one timer and one set of changed conferences that they all
 * share. A console acquires, configures and starts; single-digit key presses then become ballots,
 * and the round closes when nobody is left in pending or the console stops it. Running counts are
 * announced at a limited rate, final ones at once.
 */
#include "model/VoteDesk.h"

#include "model/Bridge.h"

namespace sim {

VoteDesk::VoteDesk(Bridge &bridge, QObject *parent) : QObject(parent), m_bridge(bridge)
{
    m_flush.setSingleShot(true);
    m_flush.setTimerType(Qt::PreciseTimer);
    // Runs from construction, so the first ballot can read the elapsed time before any flush has
    // happened.
    m_sinceFlush.start();
    connect(&m_flush, &QTimer::timeout, this, &VoteDesk::flush);
    connect(&bridge, &Bridge::keysPressed, this, &VoteDesk::onKeys);
    connect(&bridge, &Bridge::stateChanged, this, [this](Conference *conf, const Participant *p) {
        // A call that ended can no longer vote, and is no longer waited for.
        if (p->call != CallState::Connected) dropVoter(*conf, p->id);
    });
    connect(&bridge, &Bridge::participantRemoved, this, [this](Conference *conf, const QString &id) {
        dropVoter(*conf, id);
    });
    connect(&bridge, &Bridge::conferenceEnded, this, [this](Conference *conf) {
        // Read before the reset below wipes it. Handlers of closed find the vote already empty
        // here, and no final count follows.
        const bool wasRunning = conf->vote.running;
        conf->vote = {};
        m_dirty.remove(conf->id());
        if (wasRunning) emit closed(conf);
    });
}

QString VoteDesk::acquire(Conference &conf)
{
    conf.vote.acquired = true;
    return {};
}

QString VoteDesk::configure(Conference &conf, const QString &question, const QStringList &answers)
{
    VoteRound &v = conf.vote;
    if (!v.acquired) return QStringLiteral("the vote has not been acquired");
    if (answers.isEmpty() || answers.size() > VoteRound::kMaxAnswers)
        return QStringLiteral("a vote has 1 to %1 answers, not %2").arg(VoteRound::kMaxAnswers).arg(answers.size());
    // A new question ends whatever vote was still taking ballots.
    if (v.running) close(conf);
    // Overwritten only after the close above, so a directly connected handler of closed still
    // reads the old question and counts.
    v.configured = true;
    v.question = question;
    v.answers = answers;
    v.counts.fill(0);
    v.pending.clear();
    v.complete = false;
    // Drops a count message still due for the old question, which would now carry the new one's
    // zeros.
    m_dirty.remove(conf.id());
    emit configured(&conf);
    return {};
}

// Fixes the electorate: those connected now, parked lines included. Someone who connects later is
// not in pending and cannot vote. With no voters the round opens and closes at once, without
// completed being emitted.
QString VoteDesk::start(Conference &conf)
{
    VoteRound &v = conf.vote;
    if (!v.configured) return QStringLiteral("no vote has been configured");
    v.counts.fill(0);
    v.pending.clear();
    for (qsizetype i = 0; i < conf.count(); ++i) {
        const Participant &p = conf.at(i);
        // The operator line is the host's telephone, not a voter.
        if (p.call == CallState::Connected && p.role != Roles::OperatorLine) v.pending.insert(p.id);
    }
    v.running = true;
    v.complete = false;
    emit opened(&conf);
    if (v.pending.isEmpty()) {
        v.complete = true;
        close(conf);
    }
    publishNow(conf);
    return {};
}

// Also accepted when nothing is running, and then just publishes the counts again. Those who did
// not vote stay in pending.
QString VoteDesk::stop(Conference &conf)
{
    VoteRound &v = conf.vote;
    if (!v.configured) return QStringLiteral("no vote has been configured");
    v.complete = true;
    if (v.running) close(conf);
    publishNow(conf);
    return {};
}

// A running round goes on taking ballots; only a new configure needs the vote acquired again.
QString VoteDesk::release(Conference &conf)
{
    // The question and the counts stay: the console still writes its results from them.
    conf.vote.acquired = false;
    return {};
}

bool VoteDesk::cast(Conference &conf, const QString &partyId, int answer)
{
    VoteRound &v = conf.vote;
    // The removal comes last because it uses up the ballot: an answer that is not taken leaves the
    // voter free to press again, while a second valid press finds them gone from pending.
    if (!v.running || !v.takes(answer) || !v.pending.remove(partyId)) return false;
    ++v.counts[size_t(answer - 1)];
    if (v.pending.isEmpty()) {
        v.complete = true;
        close(conf);
        publishNow(conf);
        emit completed(&conf);
    } else {
        countChanged(conf);
    }
    return true;
}

void VoteDesk::onKeys(Conference *conf, const QString &partyId, const QString &digits)
{
    // The length test also keeps an empty string from being indexed, and lets two-key codes such
    // as "*1" pass by.
    if (!conf->vote.running || digits.size() != 1 || !digits[0].isDigit()) return;
    cast(*conf, partyId, digits[0].digitValue());
}

// A ballot already cast still counts, since its voter has left pending. If the last one awaited
// hangs up, the round completes just as if they had voted.
void VoteDesk::dropVoter(Conference &conf, const QString &partyId)
{
    VoteRound &v = conf.vote;
    if (!v.running || !v.pending.remove(partyId)) return;
    if (v.pending.isEmpty()) {
        v.complete = true;
        close(conf);
        publishNow(conf);
        emit completed(&conf);
    } else {
        countChanged(conf);
    }
}

void VoteDesk::close(Conference &conf)
{
    // Cleared before the signal, so handlers see a round that takes no more ballots.
    conf.vote.running = false;
    emit closed(&conf);
}

void VoteDesk::countChanged(Conference &conf)
{
    // One timer serves all conferences, so while it runs a change only joins the set. With an
    // interval of 500 ms and 200 ms elapsed it waits 300; after 800 ms the wait is 0, not
    // negative.
    m_dirty.insert(conf.id());
    // Due one interval after the last count message, not after this ballot, so that a
    // steady stream of ballots gives a steady rate of messages.
    if (!m_flush.isActive()) m_flush.start(int(std::max<qint64>(0, m_intervalMs - m_sinceFlush.elapsed())));
}

void VoteDesk::publishNow(Conference &conf)
{
    m_dirty.remove(conf.id());
    emit counted(&conf);
}

void VoteDesk::flush()
{
    m_sinceFlush.restart();
    // Emptied before emitting, so a ballot cast by a handler is marked for the next flush and does
    // not alter the set being walked. Ids the bridge no longer knows are skipped.
    const QSet<QString> due = std::exchange(m_dirty, {});
    for (const QString &id : due)
        if (Conference *conf = m_bridge.conference(id)) emit counted(conf);
}

} // namespace sim
