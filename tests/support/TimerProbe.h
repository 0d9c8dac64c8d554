#pragma once
// Proof that the timers armed so far have fired, without guessing a wait: the event
// loop fires timers in the order they fall due, and those due at the same moment in
// the order they were armed. So once a probe armed now with an interval at least as
// long as theirs has fired, every one of them has fired before it.
#include <QObject>
#include <QTest>
#include <QTimer>

namespace TimerProbe {

// False only when the probe itself never fired (an event loop that is stuck).
inline bool passTimersUpTo(int longestIntervalMs, int timeoutMs = 10000)
{
    QObject context; // a probe that never fired dies with it
    bool fired = false;
    QTimer::singleShot(longestIntervalMs, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, timeoutMs);
}

} // namespace TimerProbe
