#include "PresenceSeries.h"

#include <algorithm>

PresenceSeries::PresenceSeries(int maxPoints, qint64 firstGapMs)
    : m_max(size_t(std::max(4, maxPoints))), m_firstGapMs(std::max<qint64>(1, firstGapMs)),
      m_gapMs(m_firstGapMs)
{
    m_points.reserve(m_max);
}

void PresenceSeries::clear()
{
    m_points.clear();
    m_gapMs = m_firstGapMs;
    m_peak = 0;
    m_peakAtMs = 0;
}

void PresenceSeries::sample(const ClockReading &now, int count)
{
    const qint64 t = now.monoMs;
    if (m_points.empty()) {
        m_originWall = now.wallMs;
        m_originMono = t;
    }
    const qint64 at = m_originWall + std::max<qint64>(0, t - m_originMono);
    if (count > m_peak || m_points.empty()) {
        m_peak = std::max(m_peak, count);
        m_peakAtMs = at;
    }
    if (!m_points.empty()) {
        PresencePoint &last = m_points.back();
        const qint64 since = std::max<qint64>(0, t - last.monoMs);
        if (count == last.count && since < kQuietPointMs) return;
        // Within the spacing the latest count stands for the stretch (but the first
        // point keeps its own: the chart starts where the meeting did).
        if (since < m_gapMs && m_points.size() > 1) {
            last.count = count;
            return;
        }
    }
    if (m_points.size() >= m_max) thin();
    m_points.push_back({at, count, t});
}

void PresenceSeries::thin()
{
    // Keep the first point and every other one after it; the last kept is the newest.
    size_t out = 1;
    for (size_t i = 2; i < m_points.size(); i += 2)
        m_points[out++] = m_points[i];
    if (m_points.size() % 2 == 0) m_points[out++] = m_points.back();
    m_points.resize(out);
    m_gapMs *= 2;
}
