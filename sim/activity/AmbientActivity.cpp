/*
 * Makes conferences look alive: a single-shot timer fires, one step picks a running conference and
 * tries one random event in it, and the next gap is drawn. Events go through the bridge, and new
 * callers through the dialer too. Gaps, conferences, people and events all draw from one seeded
 * generator, so adding or reordering a draw changes everything that follows for a given seed.
 */
#include "activity/AmbientActivity.h"

#include "activity/Dialer.h"
#include "model/Bridge.h"
#include "model/QuestionDesk.h"
#include "model/Rosters.h"

#include <QStringList>

namespace sim {

using namespace Qt::StringLiterals;

AmbientActivity::AmbientActivity(Bridge &bridge, Dialer &dialer, quint32 seed, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_dialer(dialer), m_rng(seed)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        step();
        scheduleNext();
    });
}

void AmbientActivity::start()
{
    scheduleNext();
}

// Cancels the pending step only; calls already handed to the dialer are not touched.
void AmbientActivity::stop()
{
    m_timer.stop();
}

// Gaps run from 200 to 699 ms, roughly two steps a second.
void AmbientActivity::scheduleNext()
{
    m_timer.start(200 + int(m_rng.bounded(500)));
}

// Returns the conference's own entry, not a copy, or null when nobody fits, so each caller has to
// test it.
Participant *AmbientActivity::pick(Conference &conf, bool (*fits)(const Participant &))
{
    QList<Participant *> candidates;
    for (qsizetype i = 0; i < conf.count(); ++i)
        if (fits(conf.at(i))) candidates.append(&conf.at(i));
    return candidates.isEmpty() ? nullptr : candidates[m_rng.bounded(int(candidates.size()))];
}

void AmbientActivity::step()
{
    const QList<Conference *> running = m_bridge.activeConferences();
    if (running.isEmpty()) return;
    // An active focus conference gets 80 steps in 100 directly and its share of the rest: with
    // four running, 85 in 100.
    Conference &conf = (m_focus && m_focus->active && m_rng.bounded(100) < 80)
                           ? *m_focus
                           : *running[m_rng.bounded(int(running.size()))];
    // Ordinary participants come and go; hosts and the operator line stay put.
    static const auto ordinaryConnected = [](const Participant &p) {
        return p.call == CallState::Connected && p.role == Roles::Participant;
    };
    static const auto connected = [](const Participant &p) { return p.call == CallState::Connected; };
    static const auto canTalk = [](const Participant &p) { return p.canTalk(); };
    static const auto goneCaller = [](const Participant &p) { return !p.isLive() && !p.dnis.isEmpty(); };

    // An open question period draws callers to the queue: a live room lines up within seconds.
    if (conf.questions.open && m_rng.bounded(100) < 30) {
        if (Participant *p = pick(conf, connected)) m_bridge.pressKeys(conf, p->id, QuestionDesk::kJoinKeys);
        return;
    }
    // The limits below are cumulative: "roll < 55" after "roll < 45" means 10 in 100. Moving one
    // limit changes two neighbouring shares.
    const int roll = int(m_rng.bounded(100));
    if (roll < 45) {
        // Whoever has the floor in a question period talks until the host moves on.
        if (conf.questions.open && !conf.questions.floor.isEmpty()) return;
        // Talk: someone stops, or someone (else) starts; a conference is mostly not silent.
        if (!conf.talkers.isEmpty() && m_rng.bounded(3) == 0)
            m_bridge.setTalking(conf, conf.talkers.first(), false);
        else if (Participant *p = pick(conf, canTalk))
            m_bridge.setTalking(conf, p->id, true);
    } else if (roll < 55) {
        static const QStringList presses = {u"1"_s, u"2"_s, u"*"_s, u"#"_s, u"*1"_s, u"0"_s};
        // While questions are taken, most presses are people asking to speak.
        const bool ask = conf.questions.open && m_rng.bounded(3) != 0;
        if (Participant *p = pick(conf, connected))
            m_bridge.pressKeys(conf, p->id, ask ? QuestionDesk::kJoinKeys : presses[m_rng.bounded(int(presses.size()))]);
    } else if (roll < 58) {
        if (Participant *p = pick(conf, connected)) m_bridge.raiseVetAlert(conf, p->id);
    } else if (roll < 65) {
        if (Participant *p = pick(conf, connected)) {
            // The flag is written directly on the participant, so the change has to be announced
            // afterwards. Being a toggle, it also withdraws requests.
            p->helpRequested = !p->helpRequested;
            m_bridge.announceState(conf, *p);
        }
    } else if (roll < 77) {
        // Entries of callers who have gone still count until they are removed: with a size of 40,
        // joining stops at 50 entries.
        if (conf.count() < conf.size + 10) {
            Participant &caller = m_bridge.addParticipant(conf, Rosters::dialInCaller(m_bridge, m_rng));
            m_dialer.dial(conf, caller);
        }
    } else if (roll < 87) {
        if (Participant *p = pick(conf, ordinaryConnected)) m_bridge.hangUp(conf, *p);
    } else if (roll < 92) {
        if (Participant *p = pick(conf, ordinaryConnected)) m_bridge.hangUp(conf, *p, CallState::CutOff, u"2"_s);
    } else {
        // Clears out departed callers, which makes room for new ones under the limit above.
        if (Participant *p = pick(conf, goneCaller)) m_bridge.removeParticipant(conf, p->id);
    }
}

} // namespace sim
