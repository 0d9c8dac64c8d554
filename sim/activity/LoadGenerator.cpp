#include "activity/LoadGenerator.h"

#include "model/Bridge.h"

#include <cmath>

namespace sim {

LoadGenerator::LoadGenerator(Bridge &bridge, QObject *parent) : QObject(parent), m_bridge(bridge)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &LoadGenerator::tick);
}

void LoadGenerator::start(const QString &confId)
{
    m_confId = confId;
    m_madeThisRun = 0;
    m_pausedMs = 0;
    m_pausedAt = 0;
    m_started = true;
    m_clock.start();
    if (!m_paused) m_timer.start(); // a pause asked for before the start holds it back
}

void LoadGenerator::stop()
{
    m_timer.stop();
    m_started = false;
}

void LoadGenerator::setPaused(bool paused)
{
    if (paused == m_paused) return;
    m_paused = paused;
    if (!m_started) return;
    if (paused) {
        m_pausedAt = m_clock.elapsed();
        m_timer.stop();
    } else {
        m_pausedMs += m_clock.elapsed() - m_pausedAt;
        m_timer.start();
    }
}

void LoadGenerator::tick()
{
    qint64 elapsed = m_clock.elapsed() - m_pausedMs;
    const bool over = m_durationMs > 0 && elapsed >= m_durationMs;
    if (over) elapsed = m_durationMs;
    // Catch up on whatever fell due since the last tick, however late this one is.
    const auto due = quint64(std::floor(m_rate * double(elapsed) / 1000.0));
    while (m_madeThisRun < due) {
        if (changeNext()) ++m_made;
        ++m_madeThisRun;
    }
    if (over) {
        m_timer.stop();
        m_started = false;
        emit finished();
    }
}

bool LoadGenerator::changeNext()
{
    Conference *conf = m_bridge.conference(m_confId);
    if (!conf || !conf->active || conf->count() == 0) return false;
    if (m_next >= conf->count()) m_next = 0;
    Participant &p = conf->at(m_next++);
    // Each change is exactly one state message: talk and listen alternate for a
    // connected call, a call that is not up comes back into the room.
    if (p.call == CallState::Connected)
        m_bridge.setListenOnly(*conf, p, !p.listenOnly);
    else
        m_bridge.answer(*conf, p);
    return true;
}

} // namespace sim
