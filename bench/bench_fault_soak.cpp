// The whole console with its window against a simulated bridge that keeps going
// wrong: a large conference changing states at a steady rate while, at random from a
// fixed seed, connections drop mid-frame, frames arrive cut in two or with wrong
// checksums, garbage sits between frames, logins are answered late or never,
// malformed envelopes and unknown commands arrive, and the directory server stalls.
//
// Reported: the longest stall of the event loop (lateness of a 2 ms repeating timer)
// against the same console idle; the resident memory over time and its growth per
// minute after the first; per connection, what the bridge sent, what the console
// received and what it routed; after every reconnection (faults and load held back
// until the console has caught up) whether the table equals the bridge's roster.
//
// Checks (the only reasons to fail): the console never ends nor stops running; on
// every connection everything received is routed, and everything sent is received
// where the bridge closed the connection or it is still open (a connection the
// console gave up on may lose what was on the way); the table equals the roster after
// every reconnection and at the end; the run saw at least one reconnection.
//
//   bench_fault_soak                 10,000 participants, 2,000 changes/s, 1 fault/s, 10 minutes
//   bench_fault_soak --quick         1,000 participants, 200 changes/s, 4 faults/s, 40 s
//   bench_fault_soak --participants N --rate R --faults F --seconds S --seed N
#include "BenchSupport.h"
#include "SimOnThread.h"
#include "WindowedConsole.h"
#include "entry/DirectoryImport.h"
#include "faults/FaultInjector.h"
#include "link/BridgeLink.h"
#include "model/Conference.h"
#include "server/SessionStats.h"
#include "startup/RequestPath.h"
#include "startup/StartupSequence.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace WindowedConsole;

struct Options
{
    int participants = 10'000;
    double rate = 2'000;
    double faults = 1;
    double seconds = 600;
    quint32 seed = 2026;
};

// One connection as the console saw it.
struct Connection
{
    quint64 routedAtStart = 0, routed = 0, received = 0;
    bool closed = false;
};

// The bridge's roster, read where the bridge lives.
struct RosterEntry
{
    QString name, state, location;
};
QHash<QString, RosterEntry> roster(SimHost &sim)
{
    QHash<QString, RosterEntry> out;
    sim.call([&](sim::BridgeSimulator *&s) {
        const sim::Conference &conf = s->demoConference();
        for (qsizetype i = 0; i < conf.count(); ++i) {
            const sim::Participant &p = conf.at(i);
            out.insert(p.id, {p.name, QString::number(p.connectState()), p.reportedLocation()});
        }
    });
    return out;
}

// How many rows differ from the roster (missing, extra, or another name or state).
qsizetype differences(const PartyTable &table, const QHash<QString, RosterEntry> &bridge)
{
    qsizetype wrong = std::abs(table.size() - bridge.size());
    for (auto it = bridge.cbegin(); it != bridge.cend(); ++it) {
        const PartyRow *row = table.find(it.key());
        if (!row || row->partyName() != it->name || row->connectState() != it->state ||
            row->location() != it->location)
            ++wrong;
    }
    return wrong;
}

// Read in order: --quick sets the smaller run, options after it change it.
bool parse(int argc, char **argv, Options &o)
{
    return BenchArgs("[--quick] [--participants N] [--rate R] [--faults F] [--seconds S] [--seed N]")
        .option("--quick", 0,
                [&](char **) {
                    o = {1'000, 200, 4, 40, o.seed};
                    return true;
                })
        .option("--participants", 1,
                [&](char **v) {
                    o.participants = std::max(1, int(std::atof(v[0])));
                    return true;
                })
        .real("--rate", o.rate, 0)
        .real("--faults", o.faults, 0)
        .real("--seconds", o.seconds, 5)
        .option("--seed", 1,
                [&](char **v) {
                    o.seed = quint32(std::max(0.0, std::atof(v[0])));
                    return true;
                })
        .parse(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    std::printf("bench_fault_soak: %d participants, %.0f changes/s, %.2f faults/s for %.0f s, seed %u; window on the "
                "\"%s\" platform, simulator on a thread of its own\n\n",
                opt.participants, opt.rate, opt.faults, opt.seconds, opt.seed, qPrintable(QGuiApplication::platformName()));

    sim::SimOptions so;
    so.port = 0;
    so.quiet = true;
    so.load = opt.participants;
    so.rate = opt.rate;
    so.faultsPerSecond = opt.faults;
    so.seed = opt.seed;
    SimHost sim(so, true);
    if (!sim.started()) {
        std::printf("FAILED: the simulator did not start\n");
        return 1;
    }
    quint16 httpPort = 0;
    // The first start-up is the operator's own and is not what is under test.
    sim.call([&](sim::BridgeSimulator *&s) {
        s->faults().setPaused(true);
        httpPort = s->httpPort();
    });

    Console c;
    ConsoleCore &core = c.core;
    settle(200);
    StallMonitor idle;
    idle.start();
    settle(3000);
    idle.stop();

    // Every connection's figures, kept as the link comes and goes.
    std::vector<Connection> conns;
    QObject context;
    QObject::connect(&core.connection, &BridgeConnection::linkStateChanged, &context, [&](bool up) {
        if (!up) return;
        if (!conns.empty()) conns.back().routed = core.router.routedCount() - conns.back().routedAtStart;
        conns.push_back({core.router.routedCount()});
    });
    QObject::connect(&core.connection, &BridgeConnection::linkClosed, &context, [&](quint64 received, qsizetype) {
        if (conns.empty() || conns.back().closed) return;
        conns.back().received = received;
        conns.back().closed = true;
    });
    int reconnections = 0;
    bool checkDue = false;
    QObject::connect(&core.reconnection, &Reconnection::reconnected, &context, [&] {
        ++reconnections;
        checkDue = true;
    });

    StartupSequence startup = core.startup(QStringLiteral("127.0.0.1"), sim.port());
    if (startup.run() != StartupSequence::Outcome::Running) {
        std::printf("FAILED: the console did not start\n");
        return 1;
    }
    core.reconnection.arm();

    // Waits until the console has routed everything the bridge sent on this connection,
    // with faults and load held back; then compares the table with the roster.
    struct Check
    {
        int done = 0, inStep = 0, skipped = 0;
        qsizetype worstDifference = 0;
        double longestCatchUpMs = 0;
    } checks;
    auto caughtUp = [&] {
        quint64 sent = 0;
        sim.call([&](sim::BridgeSimulator *&s) {
            const QList<sim::SessionStats> all = s->sessionStats();
            sent = all.isEmpty() ? 0 : all.last().envelopesSent;
        });
        // The view's login answered: the bridge sends the whole picture with its answer,
        // so once that is in and nothing is left waiting, the console holds all of it.
        BridgeLink *sock = core.connection.sock();
        return sock && core.connection.linkConnected() && !sock->key(Slot::ConfView).isEmpty() &&
               sock->envelopesQueued() == sent && sock->queueCount() == 0 && !core.connection.draining();
    };
    auto checkInStep = [&](bool resume) {
        sim.call([](sim::BridgeSimulator *&s) {
            s->faults().setPaused(true);
            s->setLoadPaused(true);
        });
        const auto t0 = Clock::now();
        const bool ok = runUntil(caughtUp, 60000);
        if (!ok && !core.connection.linkConnected()) {
            ++checks.skipped; // dropped again before the faults were held back
        } else {
            ++checks.done;
            checks.longestCatchUpMs = std::max(checks.longestCatchUpMs, msSince(t0));
            const QHash<QString, RosterEntry> bridgeRoster = roster(sim);
            const qsizetype wrong = ok ? differences(core.table, bridgeRoster) : core.table.size() + 1;
            if (wrong > 0) {
                std::printf("check %d at %.0f s: %s, %lld rows against %lld, %lld different\n", checks.done,
                            msSince(t0) / 1000, ok ? "caught up" : "NOT CAUGHT UP", (long long)core.table.size(),
                            (long long)bridgeRoster.size(), (long long)wrong);
                int shown = 0;
                for (auto it = bridgeRoster.cbegin(); it != bridgeRoster.cend() && shown < 5; ++it) {
                    const PartyRow *row = core.table.find(it.key());
                    if (row && row->partyName() == it->name && row->connectState() == it->state &&
                        row->location() == it->location)
                        continue;
                    ++shown;
                    std::printf("  %s: console %s, bridge %s/%s/%s\n", qPrintable(it.key()),
                                row ? qPrintable(row->connectState().toString() + '/' +
                                                 row->location().toString() + '/' +
                                                 row->partyName().toString())
                                    : "missing",
                                qPrintable(it->state), qPrintable(it->location), qPrintable(it->name));
                }
            }
            checks.worstDifference = std::max(checks.worstDifference, wrong);
            if (wrong == 0) ++checks.inStep;
        }
        if (resume)
            sim.call([](sim::BridgeSimulator *&s) {
                s->faults().setPaused(false);
                s->setLoadPaused(false);
            });
    };
    // The first picture, complete, before any fault.
    checkInStep(false);

    // The directory, asked now and then as an operator adding people would.
    QTemporaryDir dirFolder;
    const QString ini = dirFolder.filePath(QStringLiteral("orvanta-console.ini"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Directory/Url", QStringLiteral("http://127.0.0.1:%1/").arg(httpPort));
        s.setValue("Directory/TimeoutMs", 10000);
    }
    Settings directorySettings(ini);
    RecordingDialogs directoryDialogs;
    ConsoleValues directoryValues = core.values;
    directoryValues.launch.directoryNumber = 7;
    // The dialog opened afresh each time; one still waiting at the next turn is closed.
    std::unique_ptr<DirectoryImport> directory;
    int directoryAsked = 0, directoryLoaded = 0, directoryClosedWaiting = 0;
    auto askDirectory = [&] {
        if (directory && directory->loading()) {
            ++directoryClosedWaiting;
            directory->cancel();
        }
        directory = std::make_unique<DirectoryImport>(core.requests, directoryValues, directorySettings,
                                                      directoryDialogs, core.log);
        QObject::connect(directory.get(), &DirectoryImport::loadingChanged, &context, [&, d = directory.get()](bool loading) {
            if (!loading && d->mdUser().size() > 0) ++directoryLoaded;
        });
        ++directoryAsked;
        directory->startLoading();
    };

    // The soak itself.
    sim.call([](sim::BridgeSimulator *&s) {
        s->faults().setPaused(false);
        s->setLoadPaused(false);
    });
    StallMonitor stalls;
    stalls.start();
    struct MemorySample
    {
        double seconds;
        long residentKb, heapKb;
    };
    std::vector<MemorySample> memory;
    const auto t0 = Clock::now();
    double nextSample = 0, nextDirectory = 5;
    bool ended = false;
    while (msSince(t0) < opt.seconds * 1000) {
        runUntil([&] { return checkDue || core.lifecycle.closing(); }, 200);
        if (core.lifecycle.closing()) {
            ended = true;
            break;
        }
        const double s = msSince(t0) / 1000;
        if (s >= nextSample) {
            memory.push_back({s, rssKb(), heapInUseKb()});
            nextSample += 10;
        }
        if (s >= nextDirectory) {
            askDirectory();
            nextDirectory += 15;
        }
        if (checkDue) {
            checkDue = false;
            stalls.stop(); // the catch-up waits are the bench's, not the console's
            checkInStep(true);
            stalls.resume();
        }
    }
    stalls.stop();
    memory.push_back({msSince(t0) / 1000, rssKb(), heapInUseKb()});

    // The end: faults and load held back, the console catches up, the table compared.
    const bool reconnectedAtEnd = runUntil([&] { return core.connection.linkConnected() && !core.reconnection.attempting(); },
                                           120000);
    checkInStep(false);
    if (!conns.empty() && !conns.back().closed) {
        conns.back().routed = core.router.routedCount() - conns.back().routedAtStart;
        conns.back().received = core.connection.sock() ? core.connection.sock()->envelopesQueued() : 0;
    }
    QList<sim::SessionStats> sessions;
    std::array<quint64, sim::kFaultKinds> faultCounts{};
    sim.call([&](sim::BridgeSimulator *&s) {
        sessions = s->sessionStats();
        for (int k = 0; k < sim::kFaultKinds; ++k) faultCounts[size_t(k)] = s->faults().count(sim::Fault(k));
    });

    // --- report ------------------------------------------------------------------
    std::printf("faults injected\n");
    quint64 totalFaults = 0;
    for (int k = 0; k < sim::kFaultKinds; ++k) {
        std::printf("  %-28s %8llu\n", sim::faultName(sim::Fault(k)), (unsigned long long)faultCounts[size_t(k)]);
        totalFaults += faultCounts[size_t(k)];
    }
    std::printf("  %-28s %8llu   (%.2f per second)\n", "in all", (unsigned long long)totalFaults,
                double(totalFaults) / opt.seconds);

    std::printf("\nconnections: %zu at the console, %lld at the bridge; %d reconnections\n", conns.size(),
                (long long)sessions.size(), reconnections);
    std::printf("  %4s %12s %12s %12s %10s %s\n", "#", "sent", "received", "routed", "closed by", "");
    int accountOk = 0, accountWrong = 0, givenUp = 0;
    quint64 lostOnGivenUp = 0;
    const size_t n = std::max(conns.size(), size_t(sessions.size()));
    for (size_t i = 0; i < n; ++i) {
        const bool haveC = i < conns.size(), haveS = i < size_t(sessions.size());
        const quint64 sent = haveS ? sessions[qsizetype(i)].envelopesSent : 0;
        const quint64 received = haveC ? conns[i].received : 0, routed = haveC ? conns[i].routed : 0;
        const bool byBridge = haveS && sessions[qsizetype(i)].closedByBridge;
        const bool open = haveS && sessions[qsizetype(i)].connected;
        bool ok = haveC && haveS && routed == received;
        if (ok && (byBridge || open)) {
            ok = sent == received;
        } else if (ok) {
            ok = received <= sent;
            ++givenUp;
            lostOnGivenUp += sent - received;
        }
        ok ? ++accountOk : ++accountWrong;
        if (!ok || i < 3 || i + 3 >= n)
            std::printf("  %4zu %12llu %12llu %12llu %10s %s\n", i + 1, (unsigned long long)sent,
                        (unsigned long long)received, (unsigned long long)routed,
                        open ? "(open)" : byBridge ? "bridge" : "console", ok ? "" : "WRONG");
        else if (i == 3)
            std::printf("  %4s\n", "...");
    }
    std::printf("  every connection: received = routed; sent = received where the bridge closed it or it is open: "
                "%d of %zu\n", accountOk, n);
    std::printf("  connections the console gave up on (logins late or unanswered): %d, %llu envelopes on the way lost "
                "with them\n", givenUp, (unsigned long long)lostOnGivenUp);

    std::printf("\ntable against the bridge's roster (faults and load held back until caught up)\n");
    std::printf("  checks %d (start, every reconnection, end), in step %d, skipped %d (dropped again at once)\n",
                checks.done, checks.inStep, checks.skipped);
    std::printf("  most rows different in one check: %lld; longest catch-up %.0f ms\n", (long long)checks.worstDifference,
                checks.longestCatchUpMs);

    std::printf("\nevent-loop stalls (ms, lateness of a %d ms timer)\n", stalls.intervalMs());
    std::printf("  %-34s %8s %8s %8s %8s %9s\n", "", "ticks", "p99", "max", ">50ms", "cpu@max");
    std::printf("  %-34s %8lld %8.1f %8.1f %8lld %9.1f\n", "idle console (baseline)", (long long)idle.ticks(),
                idle.percentile(0.99), idle.max(), (long long)idle.over(50), idle.cpuAtMax());
    std::printf("  %-34s %8lld %8.1f %8.1f %8lld %9.1f\n", "under load and faults", (long long)stalls.ticks(),
                stalls.percentile(0.99), stalls.max(), (long long)stalls.over(50), stalls.cpuAtMax());
    std::printf("  longest stall under faults / idle: %.1fx; target under 50 ms: %s\n",
                idle.max() > 0 ? stalls.max() / idle.max() : 0.0, stalls.max() < 50 ? "met" : "MISSED");

    std::printf("\nresident memory and the heap in use (console, window and the simulator's roster in one process)\n");
    for (size_t i = 0; i < memory.size(); i += std::max<size_t>(1, memory.size() / 8))
        std::printf("  %6.0f s %9ld kB %9ld kB\n", memory[i].seconds, memory[i].residentKb, memory[i].heapKb);
    std::printf("  %6.0f s %9ld kB %9ld kB\n", memory.back().seconds, memory.back().residentKb, memory.back().heapKb);
    // Growth per minute after the first minute: least squares over the samples.
    auto growthPerMinute = [&](long MemorySample::*kb, int &samples) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int m = 0;
        for (const MemorySample &sample : memory) {
            if (sample.seconds < 60) continue;
            const double x = sample.seconds / 60, y = double(sample.*kb);
            sx += x, sy += y, sxx += x * x, sxy += x * y;
            ++m;
        }
        samples = m;
        return m >= 2 && (m * sxx - sx * sx) > 0 ? (m * sxy - sx * sy) / (m * sxx - sx * sx) : 0;
    };
    int m = 0;
    const double slope = growthPerMinute(&MemorySample::residentKb, m);
    const double heapSlope = growthPerMinute(&MemorySample::heapKb, m);
    std::printf("  growth after the first minute: %.0f kB per minute resident, %.0f kB per minute in the heap (%d samples)\n",
                slope, heapSlope, m);

    std::printf("\ndirectory (asked every 15 s, time-out 10 s): asked %d times, loaded %d, closed while waiting %d, "
                "boxes %d", directoryAsked, directoryLoaded, directoryClosedWaiting, directoryDialogs.boxes);
    for (const QString &t : directoryDialogs.texts) std::printf("\n  \"%s\"", qPrintable(t.left(100)));
    std::printf("\nconsole: %d errors reported, %d boxes", core.reporter.reportedCount(), c.boxCount());
    for (const QString &t : c.boxTexts().mid(0, 6)) std::printf("\n  \"%s\"", qPrintable(t.left(100)));
    std::printf("\n");

    const bool running = !ended && reconnectedAtEnd;
    const bool accounted = accountWrong == 0 && conns.size() == size_t(sessions.size());
    const bool inStep = checks.done >= 2 && checks.inStep == checks.done;
    const bool exercised = reconnections >= 1;
    std::printf("\nchecks:\n");
    std::printf("  running   %s  the console %s, connected at the end: %s\n", running ? "ok   " : "WRONG",
                ended ? "ENDED" : "kept running", reconnectedAtEnd ? "yes" : "NO");
    std::printf("  accounted %s  %d of %zu connections\n", accounted ? "ok   " : "WRONG", accountOk, n);
    std::printf("  in step   %s  %d of %d checks\n", inStep ? "ok   " : "WRONG", checks.inStep, checks.done);
    std::printf("  exercised %s  %d reconnections\n", exercised ? "ok   " : "WRONG", reconnections);

    // Figures only from a run that kept running; the growth needs samples after the
    // first minute, which a quick run does not reach.
    if (running) {
        std::printf("\n");
        reportFigure("faults.longest_stall_ms", stalls.max(), "ms", Better::Lower, 50);
        if (idle.max() > 0)
            reportFigure("faults.stall_vs_idle", stalls.max() / idle.max(), "x", Better::Lower);
        if (m >= 2) {
            reportFigure("faults.memory_growth_kb_per_min", slope, "kB/min", Better::Lower);
            reportFigure("faults.heap_growth_kb_per_min", heapSlope, "kB/min", Better::Lower);
        }
    }
    if (!(running && accounted && inStep && exercised)) {
        std::printf("\nFAILED\n");
        return 1;
    }
    return 0;
}
