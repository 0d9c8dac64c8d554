// The whole console under a steady load: the simulated bridge with a large conference
// changing participant states at a fixed rate, the console core brought up by the
// start-up sequence over loopback, and the real console window (host view, grid bound)
// open on the offscreen platform. Reports the time from start-up to fully running, the
// longest stall of the event loop (lateness of a 10 ms repeating timer), the resident
// memory at full size, and whether every envelope the bridge sent was routed. The
// same start-up is timed against the simulator's small demo conference as the baseline.
//
// Checks (the only reasons to fail): the console reaches "running", every envelope sent
// is routed after the drain, the load made exactly rate x duration changes, and the
// console's table ends in step with the bridge, participant by participant.
//
//   bench_soak                  10,000 participants, 2,000 changes/s for 10 s
//   bench_soak --quick          1,000 participants, 200 changes/s for 2 s (smoke check)
//   bench_soak --shared-loop    the simulator on the console's thread, as the tests run it
//   bench_soak --demo-rounds N  start-ups against the demo conference (default 3, quick 1)
//   bench_soak --participants N --rate R --duration S   another load (for a profiler)
#include "BenchSupport.h"
#include "SimOnThread.h"
#include "TimedApplication.h"
#include "WindowedConsole.h"
#include "BridgeSimulator.h"
#include "link/BridgeLink.h"
#include "model/Conference.h"
#include "app/ConsoleWindow.h"
#include "control/ui/PartyMenu.h"
#include "monitor/ui/ConferenceWindow.h"
#include "core/ConsoleCore.h"
#include "startup/Dialogs.h"
#include "startup/Settings.h"
#include "startup/StartupSequence.h"
#include "startup/ui/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <ctime>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The console as the application builds it, with boxes that count instead of showing.
using WindowedConsole::Console;
using WindowedConsole::statusKb;

// The phases of the run, for the stalls and the drains: idle, start-up sequence,
// initial list, steady load, drain.
constexpr int kPhases = 5;

// The console's drains of its receive queue: how long each took and how many
// envelopes it routed. A drain is one uninterrupted turn of the event loop, so the
// longest one is the console's own share of the longest stall.
class DrainProbe : public QObject
{
public:
    struct Phase
    {
        qsizetype drains = 0;
        double longestMs = 0;
        quint64 longestEnvelopes = 0, mostEnvelopes = 0;
    };

    void attach(ConsoleCore &session)
    {
        m_session = &session;
        session.connection.sock()->installEventFilter(this);
        connect(&session.connection, &BridgeConnection::drainFinished, this, [this] {
            if (!m_inDrain) return;
            m_inDrain = false;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
            const quint64 n = m_session->router.routedCount() - m_routedAtStart;
            Phase &ph = m_data[size_t(m_phase)];
            ++ph.drains;
            ph.mostEnvelopes = std::max(ph.mostEnvelopes, n);
            if (ms > ph.longestMs) {
                ph.longestMs = ms;
                ph.longestEnvelopes = n;
            }
        });
    }
    void setPhase(int phase) { m_phase = phase; }
    const Phase &phase(int p) const { return m_data[size_t(p)]; }

protected:
    // The link announces waiting envelopes with a queued call to itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall && !m_inDrain) {
            m_inDrain = true;
            m_start = Clock::now();
            m_routedAtStart = m_session->router.routedCount();
        }
        return false;
    }

private:
    ConsoleCore *m_session = nullptr;
    bool m_inDrain = false;
    Clock::time_point m_start;
    quint64 m_routedAtStart = 0;
    int m_phase = 0;
    std::array<Phase, kPhases> m_data;
};

using WindowedConsole::runUntil;


struct StartupTimes
{
    bool ok = false;
    StartupSequence::Outcome outcome = StartupSequence::Outcome::Closed;
    double formShow = 0; // the start-up sequence itself (connect, logins, subscribe)
    double rows = 0;     // conference name and every row present
    double filled = 0;   // and every row has its state
};

// Start-up until fully running: the conference name shown and every participant in the table.
StartupTimes startUp(Console &c, SimHost &sim, const sim::SimOptions &o, qsizetype participants, StallMonitor *stalls,
                     DrainProbe *drains)
{
    StartupTimes r;
    c.core.values.launch.confKey = o.confKey;
    c.core.values.launch.passcode = o.passcode;
    const auto t0 = Clock::now();
    StartupSequence startup = c.core.startup(QStringLiteral("127.0.0.1"), sim.port());
    r.outcome = startup.run();
    r.formShow = since(t0);
    if (stalls) stalls->setPhase(2);
    if (drains && c.core.connection.sock()) {
        drains->attach(c.core);
        drains->setPhase(2);
    }
    if (r.outcome != StartupSequence::Outcome::Running) return r;
    const PartyTable &t = c.core.table;
    const bool rows = runUntil([&] { return !c.core.header.confName().isEmpty() && t.size() == participants; }, 120000);
    r.rows = since(t0);
    // Details and states follow the list; the last rows get theirs last.
    const bool filled = rows && runUntil([&] {
        for (qsizetype i = t.size() - 1; i >= 0; --i)
            if (t.at(i).connectState().isEmpty()) return false;
        return true;
    }, 120000);
    r.filled = since(t0);
    r.ok = rows && filled;
    return r;
}


} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);

    bool quick = false, sharedLoop = false;
    int demoRounds = -1, participantsArg = 0;
    double rateArg = 0, durationArg = 0;
    const bool known =
        BenchArgs("[--quick] [--shared-loop] [--demo-rounds N] [--participants N] [--rate R] [--duration S]")
            .flag("--quick", quick)
            .flag("--shared-loop", sharedLoop)
            .integer("--demo-rounds", demoRounds, 1)
            .integer("--participants", participantsArg, 1)
            .real("--rate", rateArg, 1)
            .real("--duration", durationArg, 0.1)
            .parse(argc, argv);
    if (!known) return 2;
    if (demoRounds < 0) demoRounds = quick ? 1 : 3;
    const int participants = participantsArg ? participantsArg : quick ? 1'000 : 10'000;
    const double rate = rateArg ? rateArg : quick ? 200 : 2'000;
    const double duration = durationArg ? durationArg : quick ? 2 : 10;
    bool allOk = true;

    std::printf("bench_soak%s: simulator on %s; window: host view on the \"%s\" platform\n\n", quick ? " --quick" : "",
                sharedLoop ? "the console's thread (--shared-loop)" : "a thread of its own",
                qPrintable(QGuiApplication::platformName()));

    // --- baseline: start-up against the small demo conference (quiet) ---------------
    std::vector<double> demoTimes;
    qsizetype demoRows = 0;
    bool demoOk = true;
    // Round 0 warms up what every first start-up pays once (code page converters,
    // fonts, the first paint) and is not counted.
    for (int r = 0; r <= demoRounds; ++r) {
        sim::SimOptions o;
        o.port = 0;
        o.quiet = true;
        SimHost sim(o, !sharedLoop);
        if (!sim.started()) {
            std::printf("FAILED: the simulator did not start\n");
            return 1;
        }
        sim.call([&](sim::BridgeSimulator *&s) { demoRows = s->demoConference().count(); });
        Console c;
        const StartupTimes t = startUp(c, sim, o, demoRows, nullptr, nullptr);
        demoOk = demoOk && t.ok && c.core.reporter.reportedCount() == 0;
        if (r > 0) demoTimes.push_back(t.filled);
    }
    allOk = allOk && demoOk;

    // --- the load run ---------------------------------------------------------------
    sim::SimOptions o;
    o.port = 0;
    o.quiet = true;
    o.load = participants;
    o.rate = rate;
    o.duration = duration;
    const long rssBeforeSim = statusKb("VmRSS:");
    SimHost sim(o, !sharedLoop);
    if (!sim.started()) {
        std::printf("FAILED: the simulator did not start\n");
        return 1;
    }
    bool loadFinished = false;
    QObject guard;
    sim.call([&](sim::BridgeSimulator *&s) {
        QObject::connect(s, &sim::BridgeSimulator::loadFinished, &guard, [&] { loadFinished = true; });
    });
    Console c;
    // Lateness of a 10 ms timer in each phase of the run; made before the memory is read.
    StallMonitor stalls(10, kPhases);
    runUntil([] { return false; }, 200); // the window's first paint, before anything is measured
    const long rssBefore = statusKb("VmRSS:");

    // Baseline for the stalls: the same timer on the same loop, window open, nothing
    // arriving, for as long as the load will run. What it shows is the machine's.
    stalls.start();
    runUntil([] { return false; }, int(duration * 1000));
    stalls.setPhase(1);
    app.recording = true;
    DrainProbe drains;
    const StartupTimes st = startUp(c, sim, o, participants, &stalls, &drains);
    const long rssFull = statusKb("VmRSS:");
    stalls.setPhase(3);
    drains.setPhase(3);
    const bool finished = st.ok && runUntil([&] { return loadFinished; }, int(duration * 1000) + 60000);
    stalls.setPhase(4);
    drains.setPhase(4);
    quint64 sent = 0;
    auto drained = [&] {
        sim.call([&](sim::BridgeSimulator *&s) { sent = s->envelopesSent(); });
        return c.core.router.routedCount() == sent;
    };
    // Nothing is sent after the load but keep-alives; the console catches up.
    const auto tDrain = Clock::now();
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    bool isDrained = false;
    if (finished)
        isDrained = runUntil([&] {
            if (sinceCheck.elapsed() < 10) return false;
            sinceCheck.restart();
            return drained();
        }, 30000);
    const double drainSec = since(tDrain);
    stalls.stop();
    app.recording = false;
    const long rssEnd = statusKb("VmRSS:"), hwm = statusKb("VmHWM:");

    // What the bridge did and holds, read where it lives.
    QList<sim::SessionStats> sessions;
    quint64 changes = 0, checksumMismatches = 0, keyMismatches = 0;
    int simPresent = 0;
    QHash<QString, QPair<QString, QString>> simState; // id -> line state, location
    sim.call([&](sim::BridgeSimulator *&s) {
        sessions = s->sessionStats();
        sent = s->envelopesSent();
        changes = s->loadChanges();
        checksumMismatches = s->checksumMismatches();
        keyMismatches = s->keyMismatches();
        const sim::Conference &conf = s->demoConference();
        for (qsizetype i = 0; i < conf.count(); ++i) {
            const sim::Participant &p = conf.at(i);
            simPresent += p.connectState() >= 2;
            simState.insert(p.id, {QString::number(p.connectState()), p.reportedLocation()});
        }
    });
    const quint64 routed = c.core.router.routedCount();
    int inStep = 0;
    for (auto it = simState.cbegin(); it != simState.cend(); ++it) {
        const PartyRow *row = c.core.table.find(it.key());
        if (row && row->connectState() == it->first && row->location() == it->second) ++inStep;
    }
    const auto expectedChanges = quint64(std::floor(rate * duration));
    const bool countsOk = sessions.size() == 1 && sent == routed && changes == expectedChanges;
    const bool stepOk = c.core.table.size() == participants && inStep == participants &&
                        c.core.table.presentCount() == simPresent;
    const bool quietOk = c.core.reporter.reportedCount() == 0 && c.boxCount() == 0 &&
                         checksumMismatches == 0 && keyMismatches == 0;
    const bool loadOk = st.ok && finished && isDrained && countsOk && stepOk && quietOk;
    allOk = allOk && loadOk;

    // --- report -------------------------------------------------------------------
    const double demoBest = demoTimes.empty() ? 0 : *std::min_element(demoTimes.begin(), demoTimes.end());
    std::printf("start-up to fully running (conference name and every row present)\n");
    std::printf("  %-58s %10s %10s\n", "", "ms", "vs a");
    std::printf("  %-58s %10.1f %10s   (best of %d after a warm-up, median %.1f ms)\n",
                qPrintable(QStringLiteral("a  demo conference, %1 participants, quiet (baseline)").arg(demoRows)),
                demoBest * 1e3, "1.0x", demoRounds, median(demoTimes) * 1e3);
    std::printf("  %-58s %10.1f %9.1fx   (start-up sequence %.1f ms, outcome %s)\n",
                qPrintable(QStringLiteral("b  %1 participants, rows present").arg(participants)), st.rows * 1e3,
                demoBest > 0 ? st.rows / demoBest : 0.0, st.formShow * 1e3, outcomeName(st.outcome));
    std::printf("  %-58s %10.1f %9.1fx\n",
                qPrintable(QStringLiteral("b' %1 participants, every row has its state").arg(participants)),
                st.filled * 1e3, demoBest > 0 ? st.filled / demoBest : 0.0);

    std::printf("\nevent-loop stalls: lateness of a 10 ms timer (ms); \"cpu\": the console thread's own CPU time\n"
                "between two ticks (a stall longer than that was the machine's, not the console's work); \"preempt\":\n"
                "CPU taken from the console thread by the scheduler; \"majflt\": pages it waited for from disk\n");
    std::printf("  %-50s %6s %7s %7s %7s %7s %8s %8s %7s\n", "phase", "ticks", "p50", "p99", "max", ">50ms", "max cpu",
                "preempt", "majflt");
    const char *names[] = {"a  idle: window open, nothing arriving (baseline)", "b  start-up sequence (connect, logins)",
                           "b  initial list, details, states", "b  steady load", "b  drain after the load"};
    double loadMax = 0, loadBusy = 0;
    for (int p = 0; p < kPhases; ++p) {
        const auto &ph = stalls.phase(p);
        std::printf("  %-50s %6lld %7.1f %7.1f %7.1f %7lld %8.1f %8ld %7ld\n", names[p], (long long)ph.ticks,
                    ph.percentile(0.5), ph.percentile(0.99), ph.max, (long long)ph.over(50), ph.maxBusy, ph.preempted,
                    ph.faults);
        if (p == 2 || p == 3) {
            loadMax = std::max(loadMax, ph.max);
            loadBusy = std::max(loadBusy, ph.maxBusy);
        }
    }
    double longestDrain = 0;
    std::printf("\n  %-50s %6s %11s %14s %15s\n", "drains of the receive queue", "drains", "longest ms", "its envelopes",
                "most envelopes");
    for (int p = 2; p <= 4; ++p) {
        const auto &d = drains.phase(p);
        std::printf("  %-50s %6lld %11.1f %14llu %15llu\n", names[p], (long long)d.drains, d.longestMs,
                    (unsigned long long)d.longestEnvelopes, (unsigned long long)d.mostEnvelopes);
        if (p == 2 || p == 3) longestDrain = std::max(longestDrain, d.longestMs);
    }
    std::printf("\n  %-50s %6s %11s %14s\n", "longest events delivered (start-up to drained)", "count", "longest ms",
                "total ms");
    for (const auto &[what, e] : app.slowestFirst(6))
        std::printf("  %-50s %6lld %11.1f %14.1f\n", qPrintable(what.left(50)), (long long)e.count, e.ms, e.totalMs);
    std::printf("\n  longest stall while the load ran: %.1f ms (wall); target under 50 ms: %s\n", loadMax,
                loadMax < 50 ? "met" : "MISSED");
    std::printf("  idle baseline's longest stall, same run: %.1f ms; load / idle: %.1fx\n", stalls.phase(0).max,
                stalls.phase(0).max > 0 ? loadMax / stalls.phase(0).max : 0.0);
    std::printf("  the console's own share: most CPU between two ticks %.1f ms, longest drain %.1f ms: %s\n", loadBusy,
                longestDrain, std::max(loadBusy, longestDrain) < 50 ? "under 50 ms" : "50 ms or more");

    std::printf("\nmemory (whole process: console, window and the simulator's own roster)\n");
    std::printf("  VmRSS before the simulator %8ld kB\n", rssBeforeSim);
    std::printf("  VmRSS before start-up      %8ld kB   (simulator with %d participants, window shown)\n", rssBefore,
                participants);
    std::printf("  VmRSS at %5d participants %8ld kB   (+%ld kB over before start-up)\n", participants, rssFull,
                rssFull - rssBefore);
    std::printf("  VmRSS after the load       %8ld kB   (+%ld kB); VmHWM %ld kB\n", rssEnd, rssEnd - rssBefore, hwm);

    std::printf("\nenvelopes\n");
    std::printf("  sent by the simulator to this console %10llu   (%lld session%s; keep-alives not counted)\n",
                (unsigned long long)sent, (long long)sessions.size(), sessions.size() == 1 ? "" : "s");
    std::printf("  routed by the console                 %10llu   %s\n", (unsigned long long)routed,
                sent == routed ? "equal: none lost" : "DIFFERENT");
    if (!sessions.isEmpty()) {
        const sim::SessionStats &s = sessions.front();
        QList<QByteArray> commands = s.sentByCommand.keys();
        std::sort(commands.begin(), commands.end(),
                  [&](const QByteArray &a, const QByteArray &b) { return s.sentByCommand[a] > s.sentByCommand[b]; });
        QStringList parts;
        for (const QByteArray &k : commands.mid(0, 6))
            parts << QStringLiteral("%1 %2").arg(QString::fromLatin1(k)).arg(s.sentByCommand[k]);
        std::printf("  by command: %s\n", qPrintable(parts.join(QStringLiteral(", "))));
    }
    std::printf("  load: %llu state changes (expected %llu = %.0f/s x %.0f s); drained %.0f ms after the load ended\n",
                (unsigned long long)changes, (unsigned long long)expectedChanges, rate, duration, drainSec * 1e3);

    std::printf("\nchecks:\n");
    std::printf("  demo     %s  %d start-up%s reached %lld rows\n", demoOk ? "ok   " : "WRONG", demoRounds,
                demoRounds == 1 ? "" : "s", (long long)demoRows);
    std::printf("  running  %s  outcome %s, %lld rows, load %s, drained %s\n", st.ok && finished ? "ok   " : "WRONG",
                outcomeName(st.outcome), (long long)c.core.table.size(), finished ? "finished" : "NOT FINISHED",
                isDrained ? "yes" : "NO");
    std::printf("  counts   %s  sent %llu = routed %llu, %llu changes\n", countsOk ? "ok   " : "WRONG",
                (unsigned long long)sent, (unsigned long long)routed, (unsigned long long)changes);
    std::printf("  in step  %s  %d of %d rows match the bridge's line state and location; present %d = %d\n",
                stepOk ? "ok   " : "WRONG", inStep, participants, c.core.table.presentCount(), simPresent);
    std::printf("  quiet    %s  %d errors reported, %d boxes, %llu checksum and %llu key mismatches at the bridge\n",
                quietOk ? "ok   " : "WRONG", c.core.reporter.reportedCount(), c.boxCount(),
                (unsigned long long)checksumMismatches, (unsigned long long)keyMismatches);

    // Figures only from a run that reached the load and saw it to its end.
    if (st.ok && finished) {
        std::printf("\n");
        if (demoBest > 0) {
            reportFigure("soak.startup_rows_vs_demo", st.rows / demoBest, "x", Better::Lower);
            reportFigure("soak.startup_filled_vs_demo", st.filled / demoBest, "x", Better::Lower);
        }
        reportFigure("soak.longest_stall_ms", loadMax, "ms", Better::Lower, 50);
        if (stalls.phase(0).max > 0)
            reportFigure("soak.stall_vs_idle", loadMax / stalls.phase(0).max, "x", Better::Lower);
        reportFigure("soak.console_share_ms", std::max(loadBusy, longestDrain), "ms", Better::Lower, 50);
        // Envelopes the bridge sent that the console never routed.
        const double lost = sent > routed ? double(sent - routed) : 0.0;
        reportFigure("soak.lost_envelopes", lost, "count", Better::Lower, 0);
    }
    if (!allOk) {
        std::printf("\nFAILED: a count did not come out as expected\n");
        return 1;
    }
    return 0;
}
