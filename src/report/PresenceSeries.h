#pragma once
// The present count over time, for the report's chart: a point at each change, at
// least a point a minute while nothing changes, and never more than a fixed number
// of points. When the record fills up, every other point goes and the spacing
// between points doubles, so a long meeting keeps its whole span at a coarser grain.
// The peak is kept exactly whatever the thinning drops. The series runs on the
// monotonic clock, laid out from the wall time of its first point: a wall clock set
// back or forward meanwhile neither folds the chart back on itself nor stretches
// it; the report lists where the wall clock was set.
#include "startup/SliceClock.h"

#include <QDateTime>
#include <vector>

struct PresencePoint
{
    qint64 atMs = 0; // milliseconds since the epoch, UTC: the first point's wall time plus what passed since
    int count = 0;
    qint64 monoMs = 0; // the monotonic reading it was taken at
};

class PresenceSeries
{
public:
    explicit PresenceSeries(int maxPoints = 2000, qint64 firstGapMs = 1000);

    // The count now. Changes within the current spacing update the last point; an
    // unchanged count adds a point once a minute.
    void sample(const ClockReading &now, int count);
    void clear();

    const std::vector<PresencePoint> &points() const { return m_points; }
    int peak() const { return m_peak; }
    qint64 peakAtMs() const { return m_peakAtMs; }
    qint64 gapMs() const { return m_gapMs; }

    static constexpr qint64 kQuietPointMs = 60 * 1000;

private:
    void thin();

    std::vector<PresencePoint> m_points;
    size_t m_max;
    qint64 m_firstGapMs;
    qint64 m_gapMs;
    int m_peak = 0;
    qint64 m_peakAtMs = 0;
    qint64 m_originWall = 0, m_originMono = 0; // the first point's readings
};
