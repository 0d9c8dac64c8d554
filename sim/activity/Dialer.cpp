/*
 * Turns a dial into a timed ring. dial() sets the participant ringing and queues a record, one
 * single-shot timer waits for the front of the queue, and ringOut() has the bridge answer or cut
 * off each call that is due, then arms the timer again.
 */
#include "activity/Dialer.h"

namespace sim {

Dialer::Dialer(Bridge &bridge, int ringMs, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_ringMs(std::max(ringMs, 0))
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Dialer::ringOut);
}

void Dialer::setNoAnswerShare(double share, quint32 seed)
{
    m_noAnswerShare = std::clamp(share, 0.0, 1.0);
    m_rng.seed(seed);
}

bool Dialer::dial(Conference &conf, Participant &p)
{
    if (p.isLive()) return false;
    m_bridge.startRinging(conf, p);
    // Keeps ids and the dial serial, not pointers: ringOut() looks the participant up afresh, who
    // may be gone by then.
    m_rings.push_back({m_clock.elapsed() + m_ringMs, conf.id(), p.id, p.dialSerial});
    if (!m_timer.isActive()) arm();
    return true;
}

void Dialer::arm()
{
    if (m_rings.empty()) return;
    m_timer.start(int(std::max<qint64>(0, m_rings.front().due - m_clock.elapsed())));
}

void Dialer::ringOut()
{
    const qint64 now = m_clock.elapsed();
    while (!m_rings.empty() && m_rings.front().due <= now) {
        const Ring ring = m_rings.front();
        m_rings.pop_front();
        Conference *conf = m_bridge.conference(ring.confId);
        Participant *p = conf && conf->active ? conf->find(ring.partyId) : nullptr;
        // Hung up, redialled or removed while ringing: this ring is stale.
        if (!p || p->call != CallState::Ringing || p->dialSerial != ring.serial) continue;
        // The share is tested first, so at 0 no random number is drawn.
        if (m_noAnswerShare > 0 && m_rng.generateDouble() < m_noAnswerShare)
            m_bridge.hangUp(*conf, *p, CallState::CutOff, QStringLiteral("3"));
        else
            m_bridge.answer(*conf, *p);
    }
    arm();
}

} // namespace sim
