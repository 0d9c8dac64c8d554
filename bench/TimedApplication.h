#pragma once
// The application, timing every event it delivers at the outermost level while
// recording on the window's thread: the longest of them, by kind and receiver, say which work made a stall.
#include "ThreadClock.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    static TimedApplication *instance()
    {
        return static_cast<TimedApplication *>(QCoreApplication::instance());
    }

    struct Slowest
    {
        double ms = 0;
        qsizetype count = 0;
        double totalMs = 0;
    };
    bool recording = false;
    QHash<QString, Slowest> slowest; // "event type -> receiver class"

    // The single longest event, with what the counters (when set) moved in it.
    std::function<quint64()> routedCounter;
    std::function<qsizetype()> rowCounter;
    struct Longest
    {
        double ms = 0;
        QString what;
        quint64 envelopes = 0;
        qsizetype rows = 0;
        // The thread's own CPU time in it, and the pages it touched for the first time:
        // a long event with little CPU waited for the processor; one with many faults
        // spent its time being given memory.
        double cpuMs = 0;
        long minorFaults = 0;
    } longest;

    // Every event while recording, when asked: which of them filled a stall.
    struct Event
    {
        std::chrono::steady_clock::time_point start;
        double ms = 0, cpuMs = 0;
        long minorFaults = 0;
        QString what;
    };
    bool keepEvents = false;
    std::vector<Event> events;
    // The events that ran, wholly or in part, between two moments, longest first.
    std::vector<Event> eventsWithin(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) const
    {
        std::vector<Event> within;
        for (const Event &e : events)
            if (e.start < to && e.start + std::chrono::duration<double, std::milli>(e.ms) > from) within.push_back(e);
        std::sort(within.begin(), within.end(), [](const Event &a, const Event &b) { return a.ms > b.ms; });
        return within;
    }

    // The n kinds whose longest event took longest, longest first.
    QList<QPair<QString, Slowest>> slowestFirst(qsizetype n) const
    {
        QList<QPair<QString, Slowest>> all;
        for (auto it = slowest.cbegin(); it != slowest.cend(); ++it)
            all.append({it.key(), it.value()});
        std::sort(all.begin(), all.end(),
                  [](const auto &a, const auto &b) { return a.second.ms > b.second.ms; });
        return all.mid(0, n);
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Events of other threads (a feeder's socket) never stall the window.
        if (!recording || m_depth > 0 || QThread::currentThread() != thread()) {
            ++m_depth;
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        const QEvent::Type type = event->type(); // the event may be gone afterwards
        const char *cls = receiver->metaObject()->className();
        const quint64 routedBefore = routedCounter ? routedCounter() : 0;
        const qsizetype rowsBefore = rowCounter ? rowCounter() : 0;
        ++m_depth;
        const double cpu0 = threadCpuMs();
        const long faults0 = minorFaults();
        const auto t0 = std::chrono::steady_clock::now();
        const bool r = QApplication::notify(receiver, event);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        --m_depth;
        const QString what = QStringLiteral("%1 -> %2").arg(eventName(type), QLatin1String(cls));
        if (ms > longest.ms)
            longest = {ms, what, routedCounter ? routedCounter() - routedBefore : 0,
                       rowCounter ? rowCounter() - rowsBefore : 0, threadCpuMs() - cpu0, minorFaults() - faults0};
        if (keepEvents) events.push_back({t0, ms, threadCpuMs() - cpu0, minorFaults() - faults0, what});
        Slowest &s = slowest[what];
        s.ms = std::max(s.ms, ms);
        s.totalMs += ms;
        ++s.count;
        return r;
    }

private:
    static double threadCpuMs() { return ThreadClock::cpuMs(); }
    static long minorFaults() { return ThreadClock::usage().ru_minflt; }
    static QString eventName(QEvent::Type t)
    {
        switch (t) {
        case QEvent::MetaCall:
            return QStringLiteral("queued call");
        case QEvent::SockAct:
            return QStringLiteral("socket");
        case QEvent::Timer:
            return QStringLiteral("timer");
        case QEvent::UpdateRequest:
            return QStringLiteral("repaint");
        case QEvent::LayoutRequest:
            return QStringLiteral("layout");
        case QEvent::Paint:
            return QStringLiteral("paint");
        default:
            return QStringLiteral("event %1").arg(int(t));
        }
    }
    int m_depth = 0;
};
