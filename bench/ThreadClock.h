#pragma once
// The calling thread's own CPU time and resource counts: what a stall or an event
// spent on the processor, and the pages it was given, apart from time spent waiting.
#include <ctime>
#include <sys/resource.h>

namespace ThreadClock {

inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline rusage usage()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u;
}

} // namespace ThreadClock
