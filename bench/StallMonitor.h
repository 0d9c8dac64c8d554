#pragma once
// Lateness of a short repeating timer: how long the event loop stood still. Kept as
// a histogram of 0.1 ms steps, so that a run of hours measures without growing, and
// per phase of a run when the benchmark names its phases.
#include "ThreadClock.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

class StallMonitor
{
public:
    static constexpr double kStepMs = 0.1;
    static constexpr size_t kSteps = 20000; // up to 2 s; longer stalls count in the last step

    struct Phase
    {
        std::vector<qsizetype> histogram = std::vector<qsizetype>(kSteps, 0);
        qsizetype ticks = 0;
        double max = 0;      // ms, the longest lateness
        std::chrono::steady_clock::time_point maxFrom, maxTo; // the tick before it and its own
        double cpuAtMax = 0; // the console thread's own CPU time in the longest interval
        double maxBusy = 0;  // the most CPU time the console thread spent between two ticks
        long preempted = 0;  // times the scheduler took the CPU from the console thread
        long faults = 0;     // major page faults (pages read back from disk) of the console thread

        // The upper edge of the step that holds the p-th tick (p from 0 to 1).
        double percentile(double p) const
        {
            if (ticks == 0) return 0;
            const auto at = qsizetype(p * double(ticks - 1) + 0.5);
            qsizetype seen = 0;
            for (size_t i = 0; i < kSteps; ++i) {
                seen += histogram[i];
                if (seen > at) return std::min(max, double(i + 1) * kStepMs);
            }
            return max;
        }
        void clear()
        {
            std::fill(histogram.begin(), histogram.end(), 0);
            ticks = preempted = faults = 0;
            max = cpuAtMax = maxBusy = 0;
        }
        qsizetype over(double ms) const
        {
            qsizetype n = 0;
            for (size_t i = size_t(std::min(double(kSteps), std::ceil(ms / kStepMs))); i < kSteps; ++i)
                n += histogram[i];
            return n;
        }
    };

    // The histograms are made (and their memory touched) here, before anything is measured.
    explicit StallMonitor(int intervalMs = 2, int phases = 1)
        : m_intervalMs(intervalMs), m_phases(size_t(phases))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    int intervalMs() const { return m_intervalMs; }

    // Starts afresh in the first phase.
    void start()
    {
        for (Phase &p : m_phases)
            p.clear();
        m_phase = 0;
        resume();
    }
    void stop() { m_timer.stop(); }
    // Goes on after a stop, keeping what was measured before it.
    void resume()
    {
        m_last = Clock::now();
        m_lastCpu = ThreadClock::cpuMs();
        m_lastUsage = ThreadClock::usage();
        m_timer.start();
    }
    // The ticks from now on count in this phase.
    void setPhase(int phase) { m_phase = size_t(phase); }
    const Phase &phase(int p) const { return m_phases[size_t(p)]; }

    // The first phase's figures: all of them for a run without phases.
    double max() const { return m_phases.front().max; }
    double cpuAtMax() const { return m_phases.front().cpuAtMax; }
    std::chrono::steady_clock::time_point maxFrom() const { return m_phases.front().maxFrom; }
    std::chrono::steady_clock::time_point maxTo() const { return m_phases.front().maxTo; }
    double percentile(double p) const { return m_phases.front().percentile(p); }
    qsizetype over(double ms) const { return m_phases.front().over(ms); }
    qsizetype ticks() const { return m_phases.front().ticks; }

private:
    using Clock = std::chrono::steady_clock;
    void tick()
    {
        const auto now = Clock::now();
        const double cpu = ThreadClock::cpuMs();
        const rusage usage = ThreadClock::usage();
        const double late =
            std::max(0.0, std::chrono::duration<double, std::milli>(now - m_last).count() - m_intervalMs);
        const double busy = cpu - m_lastCpu;
        Phase &ph = m_phases[m_phase];
        if (ph.ticks == 0 || late > ph.max) {
            ph.max = late;
            ph.cpuAtMax = busy;
            ph.maxFrom = m_last;
            ph.maxTo = now;
        }
        ph.maxBusy = std::max(ph.maxBusy, busy);
        ph.preempted += usage.ru_nivcsw - m_lastUsage.ru_nivcsw;
        ph.faults += usage.ru_majflt - m_lastUsage.ru_majflt;
        ++ph.histogram[std::min(kSteps - 1, size_t(late / kStepMs))];
        ++ph.ticks;
        m_last = now;
        m_lastCpu = cpu;
        m_lastUsage = usage;
    }
    int m_intervalMs;
    QTimer m_timer;
    Clock::time_point m_last;
    double m_lastCpu = 0;
    rusage m_lastUsage{};
    size_t m_phase = 0;
    std::vector<Phase> m_phases;
};
