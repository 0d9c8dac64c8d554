// How the console grows with the conference, and what a flood of bad envelopes costs
// it. The console (core and host window on the offscreen platform) runs alone in its
// process; the bridge simulator and the flood server each run in a process of their
// own, so the memory and stalls measured are the console's only. Every measurement
// runs in a fresh process of this same program, so one does not inherit the heap of
// another.
//
//   memory   VmRSS after the table is full minus VmRSS of the same console after its
//            start-up against the simulator's small demo conference, per participant
//   time     subscription to the conference view until the table holds every row,
//            per participant, at the larger size against the smaller
//   stalls   lateness of a 2 ms repeating timer while the larger conference loads
//   flood    envelopes without a command, with a page that is no number and with
//            unknown commands, written as fast as TCP takes them; then valid
//            additions, every one of which must reach the table
//
// Checks (the only reasons to fail): every start-up runs and fills the table with
// exactly the conference's participants without an error, and after the flood every
// valid addition is in the table, every envelope written was routed and every
// malformed one reported.
//
//   bench_scale                 10,000 and 100,000 participants, a 10 s flood
//   bench_scale --quick         2,000 and 10,000 participants, a 2 s flood (smoke check)
//   bench_scale --rounds R      start-ups per size (default 3, quick 1); medians reported
//   bench_scale --sizes A,B --flood-seconds S --valid V   other figures
//   bench_scale --sim PATH      the simulator to run (default: the one built beside)
#include "BenchSupport.h"
#include "TimedApplication.h"
#include "WindowedConsole.h"
#include "core/ConsoleCore.h"
#include "app/ConsoleWindow.h"
#include "wire/Commands.h"
#include "wire/WideText.h"
#include "wire/FrameCodec.h"
#include "link/BridgeLink.h"
#include "monitor/ui/ConferenceWindow.h"
#include "startup/Settings.h"
#include "startup/StartupSequence.h"
#include "startup/ui/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/prctl.h>
#include <csignal>
#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#ifndef ORVANTA_SIM_PATH
#define ORVANTA_SIM_PATH ""
#endif

namespace {

using namespace WindowedConsole;

// What the bad part of the flood is made of, in turn.
const QByteArray kNoCommand = "KV";
const QByteArray kBadPage = "KV~1~" + QByteArray(Wire::Command::ParticipantList) + "~x~0~0";
const QByteArray kUnknownFamily = "KV~3~ZZQ.NOTHING~1~2";
const QByteArray kUnknownCommand = "KV~4~ACV.P.NOTHING~p1~1";

TimedApplication *timedApp() { return TimedApplication::instance(); }

// The kinds of event that took longest while recording, and the single longest event.
void printSlowest(int n)
{
    const TimedApplication &app = *timedApp();
    std::printf("  %-52s %7s %11s %10s\n", "longest events delivered", "count", "longest ms", "total ms");
    for (const auto &[what, e] : app.slowestFirst(n))
        std::printf("  %-52s %7lld %11.1f %10.1f\n", qPrintable(what.left(52)), (long long)e.count, e.ms, e.totalMs);
    std::printf("  the longest, %s (%.1f ms), routed %llu envelopes and added %lld rows\n", qPrintable(app.longest.what),
                app.longest.ms, (unsigned long long)app.longest.envelopes, (long long)app.longest.rows);
}

void watchCounters(Console &c)
{
    timedApp()->routedCounter = [&c] { return c.core.router.routedCount(); };
    timedApp()->rowCounter = [&c] { return c.core.table.size(); };
}

// Lines the orchestrating process reads: "@key=value".
void result(const char *key, double value) { std::printf("@%s=%.12g\n", key, value); }

struct StartupRun
{
    bool ok = false;
    StartupSequence::Outcome outcome = StartupSequence::Outcome::Closed;
    qsizetype rows = 0;
    double rowsMs = 0;   // subscription until every row is present
    double filledMs = 0; // ... and every row has its state
};

// Start-up against the bridge at the port until the table holds the conference
// (expected rows, or the size the conference announces) and every row has its state.
StartupRun startUp(Console &c, quint16 port, qsizetype expected, int timeoutMs, StallMonitor *stalls)
{
    StartupRun r;
    ConsoleCore &core = c.core;
    StartupSequence startup = core.startup(QStringLiteral("127.0.0.1"), port);
    Clock::time_point subscribed;
    const auto begins = startup.onConferenceViewBegins;
    startup.onConferenceViewBegins = [&] {
        if (begins) begins();
        subscribed = Clock::now();
        if (stalls) stalls->start();
        timedApp()->recording = stalls != nullptr;
    };
    r.outcome = startup.run();
    if (r.outcome != StartupSequence::Outcome::Running) return r;
    const PartyTable &t = core.table;
    auto target = [&]() -> qsizetype {
        if (expected > 0) return expected;
        bool ok = false;
        const qsizetype size = core.header.confSize().toLongLong(&ok);
        return ok && size > 0 ? size : -1;
    };
    const bool rows = runUntil([&] { return t.size() == target(); }, timeoutMs);
    r.rowsMs = msSince(subscribed);
    // States follow the list in table order; a mark that only moves forward keeps the check cheap.
    qsizetype filledUpTo = 0;
    const bool filled = rows && runUntil([&] {
        while (filledUpTo < t.size() && !t.at(filledUpTo).connectState().isEmpty()) ++filledUpTo;
        return filledUpTo == t.size();
    }, timeoutMs);
    r.filledMs = msSince(subscribed);
    if (stalls) stalls->stop();
    timedApp()->recording = false;
    r.rows = t.size();
    r.ok = rows && filled;
    return r;
}

// --- the console against a conference of n participants -------------------------
int scaleWorker(int n, const QString &simPath)
{
    const int timeoutMs = 120000 + n; // generous: a check of counts, not of speed
    const QStringList common = {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
                                QStringLiteral("--key"), kConfKey, QStringLiteral("--passcode"), kPasscode,
                                // the simulator ends by itself should this process be stopped hard
                                QStringLiteral("--duration"), QString::number(timeoutMs / 1000 + 120)};
    Console c;
    watchCounters(c);
    settle(300); // the window's first paint

    // The baseline: the same console up against the small demo conference.
    StartupRun demo;
    {
        Child sim;
        if (!sim.start(simPath, common)) {
            std::printf("the simulator did not start (%s)\n", qPrintable(simPath));
            return 1;
        }
        demo = startUp(c, sim.port(), -1, 30000, nullptr);
        settle(500);
        c.core.connection.closeLink();
    }
    const long rssDemo = rssKb(), anonDemo = anonKb();

    StallMonitor idle;
    idle.start();
    settle(1000);
    idle.stop();

    Child sim;
    if (!sim.start(simPath, QStringList(common) << QStringLiteral("--load") << QString::number(n))) {
        std::printf("the simulator did not start (%s)\n", qPrintable(simPath));
        return 1;
    }
    StallMonitor stalls;
    const StartupRun load = startUp(c, sim.port(), n, timeoutMs, &stalls);
    settle(500); // the grid catches up and repaints
    const long rssFull = rssKb(), anonFull = anonKb(), hwm = statusKb("VmHWM:");
    const int reported = c.core.reporter.reportedCount();
    c.core.connection.closeLink();

    std::printf("%d participants: demo start-up %s with %lld rows; load start-up %s, %lld rows, %.0f ms to rows, "
                "%.0f ms to states\n", n, outcomeName(demo.outcome), (long long)demo.rows, outcomeName(load.outcome),
                (long long)load.rows, load.rowsMs, load.filledMs);
    std::printf("  VmRSS %ld -> %ld kB, RssAnon %ld -> %ld kB, VmHWM %ld kB\n", rssDemo, rssFull, anonDemo, anonFull, hwm);
    std::printf("  stalls (2 ms timer): idle max %.1f ms; load %lld ticks, p50 %.1f, p99 %.1f, max %.1f ms (console "
                "thread CPU in it %.1f ms), %lld over 50 ms\n",
                idle.max(), (long long)stalls.ticks(), stalls.percentile(0.5), stalls.percentile(0.99), stalls.max(),
                stalls.cpuAtMax(), (long long)stalls.over(50));
    printSlowest(5);

    result("n", n);
    result("demo_rows", double(demo.rows));
    result("rows", double(load.rows));
    result("rss_demo", double(rssDemo));
    result("rss_full", double(rssFull));
    result("anon_demo", double(anonDemo));
    result("anon_full", double(anonFull));
    result("hwm", double(hwm));
    result("rows_ms", load.rowsMs);
    result("filled_ms", load.filledMs);
    result("stall_max", stalls.max());
    result("stall_p99", stalls.percentile(0.99));
    result("stall_cpu", stalls.cpuAtMax());
    result("stall_over50", double(stalls.over(50)));
    result("idle_max", idle.max());
    result("longest_event_ms", timedApp()->longest.ms);
    result("longest_event_envelopes", double(timedApp()->longest.envelopes));
    result("longest_event_rows", double(timedApp()->longest.rows));
    result("reported", reported);
    result("boxes", c.boxCount());
    const bool ok = demo.ok && demo.rows > 0 && load.ok && load.rows == n && reported == 0 && c.boxCount() == 0;
    result("ok", ok ? 1 : 0);
    return ok ? 0 : 1;
}

// --- the flood server -------------------------------------------------------------
// Accepts one console, waits for its first byte, then writes bad envelopes as fast
// as TCP takes them for the given time, then the valid additions, and reports
// what it wrote as "SENT <bad by kind...> <valid>". Ends with its peer, its parent
// or a time limit.
int floodServer(double seconds, int valid)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
    std::printf("PORT %u\n", unsigned(server.serverPort()));
    std::fflush(stdout);

    QTimer::singleShot(int(seconds * 1000) + 300000, qApp, &QCoreApplication::quit);

    // One chunk of bad frames, written again and again.
    const QList<QByteArray> kinds = {kNoCommand, kBadPage, kUnknownFamily, kUnknownCommand};
    QByteArray chunk;
    quint64 roundsPerChunk = 0; // one of each kind per round
    while (chunk.size() < 64 * 1024) {
        for (const QByteArray &k : kinds) chunk += FrameCodec::frameEnvelope(k);
        ++roundsPerChunk;
    }
    constexpr qint64 kHighWater = 512 * 1024; // what waits in this process; TCP holds the rest

    enum class Phase { Waiting, Bad, Valid, Done } phase = Phase::Waiting;
    QTcpSocket *peer = nullptr;
    QElapsedTimer sinceGo;
    quint64 badChunks = 0;
    int nextValid = 0;
    auto pump = [&] {
        if (!peer) return;
        if (phase == Phase::Bad) {
            while (sinceGo.elapsed() < qint64(seconds * 1000) && peer->bytesToWrite() < kHighWater) {
                peer->write(chunk);
                ++badChunks;
            }
            if (sinceGo.elapsed() >= qint64(seconds * 1000)) phase = Phase::Valid;
        }
        if (phase == Phase::Valid) {
            while (nextValid < valid && peer->bytesToWrite() < kHighWater) {
                QByteArray batch;
                for (int end = std::min(valid, nextValid + 500); nextValid < end; ++nextValid)
                    batch += FrameCodec::frameEnvelope(
                        "KV~2~" + QByteArray(Wire::Command::ParticipantAdded) + "~p" +
                        QByteArray::number(nextValid) + "~" +
                        WideText::encode(QStringLiteral("참석자 %1").arg(nextValid)));
                peer->write(batch);
            }
            if (nextValid == valid) {
                phase = Phase::Done;
                const quint64 each = badChunks * roundsPerChunk;
                std::printf("SENT %llu %llu %llu %llu %d\n", (unsigned long long)each, (unsigned long long)each,
                            (unsigned long long)each, (unsigned long long)each, valid);
                std::fflush(stdout);
            }
        }
    };
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = server.nextPendingConnection();
        if (peer) {
            s->deleteLater();
            return;
        }
        peer = s;
        server.close();
        QObject::connect(peer, &QTcpSocket::disconnected, qApp, &QCoreApplication::quit);
        QObject::connect(peer, &QTcpSocket::bytesWritten, pump);
        QObject::connect(peer, &QTcpSocket::readyRead, [&] {
            peer->readAll(); // whatever the console sends is its go
            if (phase != Phase::Waiting) return;
            phase = Phase::Bad;
            sinceGo.start();
            pump();
        });
    });
    // The end of the bad part comes on time even while TCP takes nothing.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, pump);
    tick.start(20);
    return QCoreApplication::exec();
}

// --- the console under the flood --------------------------------------------------
int floodWorker(double seconds, int valid)
{
    Console c;
    watchCounters(c);
    settle(300);
    Child server;
    if (!server.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--flood-server"), QString::number(seconds), QString::number(valid)})) {
        std::printf("the flood server did not start\n");
        return 1;
    }
    BridgeLink *sock = c.core.connection.createLink(QStringLiteral("127.0.0.1"), server.port());
    sock->open();
    if (!runUntil([&] { return sock->isConnected(); }, 10000)) {
        std::printf("the console did not connect to the flood server\n");
        return 1;
    }
    settle(500);
    const long rssIdle = rssKb(), anonIdle = anonKb();

    long rssPeak = rssIdle, rssPeakBad = rssIdle; // overall, and while only bad envelopes arrived
    double peakAtMs = 0;
    qsizetype mostQueued = 0, mostQueuedBytes = 0;
    bool paused = false;
    const auto t0 = Clock::now();
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        const long now = rssKb();
        if (c.core.table.isEmpty()) rssPeakBad = std::max(rssPeakBad, now);
        if (now > rssPeak) {
            rssPeak = now;
            peakAtMs = msSince(t0);
        }
    });
    auto queueWatch = [&] {
        mostQueued = std::max(mostQueued, sock->queueCount());
        mostQueuedBytes = std::max(mostQueuedBytes, sock->queuedBytes());
        paused = paused || sock->readingPaused();
    };
    QObject::connect(sock, &BridgeLink::dataReady, queueWatch); // right after a read, when the queue is fullest
    sample.start(100);
    StallMonitor stalls;
    stalls.start();
    timedApp()->recording = true;
    sock->sendFrames(FrameCodec::frameEnvelope("GO"));

    const PartyTable &t = c.core.table;
    const bool full = runUntil([&] { return t.size() == valid; }, int(seconds * 1000) + 180000);
    const double fullMs = msSince(t0);
    std::optional<QByteArray> sentLine;
    runUntil([&] { return (sentLine = server.takeLine("SENT ")).has_value(); }, 10000);
    timedApp()->recording = false;
    stalls.stop();
    settle(500);
    sample.stop();
    const long rssAfter = rssKb(), anonAfter = anonKb();
    rssPeak = std::max(rssPeak, rssAfter);

    quint64 sentBad = 0, sentNoCommand = 0, sentBadPage = 0;
    const QList<QByteArray> counts = sentLine ? sentLine->split(' ') : QList<QByteArray>();
    if (counts.size() == 5) {
        sentNoCommand = counts[0].toULongLong();
        sentBadPage = counts[1].toULongLong();
        for (int i = 0; i < 4; ++i) sentBad += counts[i].toULongLong();
    }
    const quint64 routed = c.core.router.routedCount();
    const int reported = c.core.reporter.reportedCount();
    c.core.connection.closeLink();

    std::printf("flood of %.0f s: bad envelopes written %llu (%llu without a command, %llu with a bad page, the rest "
                "unknown commands), then %d valid additions\n",
                seconds, (unsigned long long)sentBad, (unsigned long long)sentNoCommand, (unsigned long long)sentBadPage,
                valid);
    std::printf("  table full %.0f ms after the go; routed %llu; errors reported %d; boxes %d\n", fullMs,
                (unsigned long long)routed, reported, c.boxCount());
    std::printf("  VmRSS idle %ld kB, peak %ld kB (at %.0f ms; %ld kB before the first valid one), after %ld kB; "
                "RssAnon idle %ld kB, after %ld kB\n",
                rssIdle, rssPeak, peakAtMs, rssPeakBad, rssAfter, anonIdle, anonAfter);
    std::printf("  receive queue at most %lld envelopes, %lld bytes; reading paused by the bound: %s\n",
                (long long)mostQueued, (long long)mostQueuedBytes, paused ? "yes" : "no");
    std::printf("  stalls (2 ms timer): p99 %.1f ms, max %.1f ms, %lld over 50 ms\n", stalls.percentile(0.99),
                stalls.max(), (long long)stalls.over(50));
    printSlowest(4);

    result("seconds", seconds);
    result("sent_bad", double(sentBad));
    result("sent_valid", valid);
    result("rows", double(t.size()));
    result("routed", double(routed));
    result("reported", reported);
    result("rss_idle", double(rssIdle));
    result("rss_peak", double(rssPeak));
    result("rss_peak_bad", double(rssPeakBad));
    result("rss_after", double(rssAfter));
    result("most_queued_bytes", double(mostQueuedBytes));
    result("stall_max", stalls.max());
    const bool ok = full && sentLine && t.size() == valid && routed == sentBad + quint64(valid) &&
                    quint64(reported) >= sentNoCommand + sentBadPage;
    result("ok", ok ? 1 : 0);
    return ok ? 0 : 1;
}

// --- the orchestration ------------------------------------------------------------
// Runs one measurement in a fresh process of this program; its lines are shown
// indented and its "@key=value" lines collected.
QHash<QString, double> runWorker(const QStringList &arguments, int timeoutMs, bool &ok)
{
    QHash<QString, double> values;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    p.start(QCoreApplication::applicationFilePath(), arguments);
    QElapsedTimer t;
    t.start();
    bool timedOut = false;
    auto take = [&] {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            const qsizetype eq = line.indexOf('=');
            if (line.startsWith('@') && eq > 0)
                values.insert(QString::fromLatin1(line.mid(1, eq - 1)), line.mid(eq + 1).toDouble());
            else
                std::printf("    %s\n", line.constData());
        }
        std::fflush(stdout);
    };
    if (p.waitForStarted(10000)) {
        while (p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(200);
            take();
            if (t.elapsed() > timeoutMs) {
                timedOut = true;
                p.kill();
                p.waitForFinished(5000);
            }
        }
        p.waitForFinished(1000);
        take();
        if (p.bytesAvailable()) take();
    }
    ok = !timedOut && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && values.value("ok") == 1;
    if (timedOut) std::printf("    (stopped after %d s)\n", timeoutMs / 1000);
    return values;
}

using Figures = QHash<QString, double>;

// The median of every figure over the rounds; the worst stall and the longest
// event are the worst round's, the load times' spread is kept beside the median.
Figures combineRounds(const std::vector<Figures> &rounds)
{
    Figures out;
    if (rounds.empty()) return out;
    for (const QString &key : rounds.front().keys()) {
        std::vector<double> v;
        for (const Figures &r : rounds) v.push_back(r.value(key));
        out.insert(key, median(v));
        if (key == "rows_ms" || key == "filled_ms") {
            out.insert(key + "_min", *std::min_element(v.begin(), v.end()));
            out.insert(key + "_max", *std::max_element(v.begin(), v.end()));
        }
    }
    const auto worst = std::max_element(rounds.begin(), rounds.end(), [](const Figures &a, const Figures &b) {
        return a.value("stall_max") < b.value("stall_max");
    });
    for (const char *key : {"stall_max", "stall_cpu", "stall_p99", "stall_over50", "idle_max", "longest_event_ms",
                            "longest_event_envelopes", "longest_event_rows"})
        out.insert(QString::fromLatin1(key), worst->value(key));
    return out;
}

int orchestrate(bool quick, std::vector<int> sizes, int rounds, double floodSeconds, int valid, const QString &simPath)
{
    if (sizes.size() != 2) sizes = quick ? std::vector<int>{2'000, 10'000} : std::vector<int>{10'000, 100'000};
    if (rounds <= 0) rounds = quick ? 1 : 3;
    if (floodSeconds <= 0) floodSeconds = quick ? 2 : 10;
    std::printf("bench_scale%s: the console (core and host window, offscreen) in a process of its own per measurement;\n"
                "the simulator and the flood server in theirs\n\n", quick ? " --quick" : "");
    std::fflush(stdout);

    // The two sizes take turns, so a busy spell of the machine falls on both alike.
    bool okScale = true, okFlood = false;
    std::vector<Figures> smallRounds, largeRounds;
    for (int r = 1; r <= rounds; ++r) {
        for (int i = 0; i < 2; ++i) {
            std::printf("  round %d of %d: start-up and load, %d participants\n", r, rounds, sizes[size_t(i)]);
            bool ok = false;
            (i == 0 ? smallRounds : largeRounds)
                .push_back(runWorker({QStringLiteral("--scale-worker"), QString::number(sizes[size_t(i)]),
                                      QStringLiteral("--sim"), simPath},
                                     i == 0 ? 300000 : 600000, ok));
            okScale = okScale && ok;
        }
    }
    const Figures small = combineRounds(smallRounds), large = combineRounds(largeRounds);
    std::printf("  flood\n");
    const Figures flood = runWorker({QStringLiteral("--flood-worker"), QString::number(floodSeconds), QString::number(valid)},
                                    int(floodSeconds * 1000) + 300000, okFlood);

    auto perParticipant = [](const QHash<QString, double> &v, const char *full, const char *base) {
        return v.value("n") > 0 ? (v.value(full) - v.value(base)) * 1024.0 / v.value("n") : 0.0;
    };
    auto perRowUs = [](const QHash<QString, double> &v, const char *key) {
        return v.value("n") > 0 ? v.value(key) * 1000.0 / v.value("n") : 0.0;
    };

    std::printf("\nmemory per participant: VmRSS with the table full minus VmRSS of the same console after start-up\n"
                "against the demo conference, divided by the participants (RssAnon: the heap's share); median of %d\n",
                rounds);
    std::printf("  %-14s %12s %12s %12s %16s %16s\n", "participants", "demo kB", "full kB", "growth kB", "VmRSS B/part.",
                "RssAnon B/part.");
    for (const auto *v : {&small, &large}) {
        const double bytes = perParticipant(*v, "rss_full", "rss_demo");
        std::printf("  %-14.0f %12.0f %12.0f %12.0f %16.0f %16.0f\n", v->value("n"), v->value("rss_demo"),
                    v->value("rss_full"), v->value("rss_full") - v->value("rss_demo"), bytes,
                    perParticipant(*v, "anon_full", "anon_demo"));
    }
    // The goal is the large conference's: a small one carries the console's fixed costs
    // (the grid's caches, the index's first room) over fewer participants.
    const double largeBytes = perParticipant(large, "rss_full", "rss_demo");
    std::printf("  goal under 512 B per participant at %.0f: %s\n", large.value("n"), largeBytes < 512 ? "met" : "MISSED");

    std::printf("\nload time: subscription to the conference view until the table holds every row (median of %d,\n"
                "fastest and slowest round beside it); then until every row has its state\n", rounds);
    std::printf("  %-14s %12s %16s %18s %12s %16s\n", "participants", "rows ms", "us/participant", "range us/part.",
                "states ms", "us/participant");
    for (const auto *v : {&small, &large})
        std::printf("  %-14.0f %12.1f %16.2f %8.2f - %-7.2f %12.1f %16.2f\n", v->value("n"), v->value("rows_ms"),
                    perRowUs(*v, "rows_ms"), perRowUs(*v, "rows_ms_min"), perRowUs(*v, "rows_ms_max"),
                    v->value("filled_ms"), perRowUs(*v, "filled_ms"));
    const double smallUs = perRowUs(small, "rows_ms"), largeUs = perRowUs(large, "rows_ms");
    const double growth = smallUs > 0 ? largeUs / smallUs : 0;
    const double growthFilled = perRowUs(small, "filled_ms") > 0 ? perRowUs(large, "filled_ms") / perRowUs(small, "filled_ms") : 0;
    std::printf("  per participant, %d against %d: %.2fx to every row, %.2fx to every state; goal within 1.5x: %s\n",
                sizes[1], sizes[0], growth, growthFilled, growth <= 1.5 ? "met" : "MISSED");
    std::printf("  longest stall of the event loop while %d load, worst round: %.1f ms (the console thread's CPU in it\n"
                "  %.1f ms; p99 %.1f ms, %.0f over 50 ms; idle %.1f ms); "
                "goal under 50 ms: %s\n",
                sizes[1], large.value("stall_max"), large.value("stall_cpu"), large.value("stall_p99"),
                large.value("stall_over50"), large.value("idle_max"), large.value("stall_max") < 50 ? "met" : "MISSED");
    std::printf("  the longest single event then: %.1f ms, in which the console routed %.0f envelopes and added %.0f rows\n",
                large.value("longest_event_ms"), large.value("longest_event_envelopes"), large.value("longest_event_rows"));

    std::printf("\nflood of malformed envelopes for %.0f s, then %d valid additions\n", floodSeconds, valid);
    std::printf("  %-38s %12.0f\n", "bad envelopes written", flood.value("sent_bad"));
    std::printf("  %-38s %12.0f kB\n", "VmRSS idle before", flood.value("rss_idle"));
    std::printf("  %-38s %12.0f kB   (+%.1f MB)\n", "VmRSS peak, bad envelopes only", flood.value("rss_peak_bad"),
                (flood.value("rss_peak_bad") - flood.value("rss_idle")) / 1024);
    std::printf("  %-38s %12.0f kB   (+%.1f MB)\n", "VmRSS peak, whole run (every 100 ms)", flood.value("rss_peak"),
                (flood.value("rss_peak") - flood.value("rss_idle")) / 1024);
    std::printf("  %-38s %12.0f kB   (+%.1f MB, the %d new rows with it)\n", "VmRSS after", flood.value("rss_after"),
                (flood.value("rss_after") - flood.value("rss_idle")) / 1024, valid);
    std::printf("  %-38s %12.2fx\n", "peak / idle", flood.value("rss_idle") > 0 ? flood.value("rss_peak") / flood.value("rss_idle") : 0);
    std::printf("  %-38s %12.0f of %.0f\n", "valid additions in the table", flood.value("rows"), flood.value("sent_valid"));
    std::printf("  %-38s %12.0f of %.0f written\n", "envelopes routed", flood.value("routed"),
                flood.value("sent_bad") + flood.value("sent_valid"));

    std::printf("\nchecks:\n");
    std::printf("  %-22s %s\n", "start-ups and loads", okScale ? "ok" : "WRONG");
    std::printf("  %-22s %s\n", "flood", okFlood ? "ok" : "WRONG");

    // Figures only from measurements whose counts came out right; the memory figure is
    // named by its size, so a quick run's 10,000 compares with a full run's 10,000.
    if (okScale) {
        auto sized = [](const char *stem, int n) {
            return stem + (n % 1000 == 0 ? QByteArray::number(n / 1000) + 'k' : QByteArray::number(n));
        };
        // The goal holds at 100,000: a smaller conference spreads the console's fixed
        // costs (the index's and the order's room) over fewer rows.
        for (const auto *v : {&small, &large})
            reportFigure(sized("scale.bytes_per_participant_", int(v->value("n"))).constData(),
                         perParticipant(*v, "rss_full", "rss_demo"), "B", Better::Lower,
                         v->value("n") >= 100000 ? 512 : -1);
        reportFigure("scale.load_growth_per_participant", growth, "x", Better::Lower, 1.5);
        reportFigure("scale.states_growth_per_participant", growthFilled, "x", Better::Lower);
        reportFigure(sized("scale.load_stall_max_", sizes[1]).constData(), large.value("stall_max"), "ms",
                     Better::Lower, 50);
    }
    if (okFlood && flood.value("rss_idle") > 0)
        reportFigure("scale.flood_peak_vs_idle", flood.value("rss_peak") / flood.value("rss_idle"), "x",
                     Better::Lower);
    if (!(okScale && okFlood)) {
        std::printf("\nFAILED: a count did not come out as expected\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    enum class Mode { Orchestrate, ScaleWorker, FloodWorker, FloodServer } mode = Mode::Orchestrate;
    bool quick = false;
    std::vector<int> sizes;
    double floodSeconds = 0;
    int valid = 10'000, workerSize = 0, rounds = 0;
    QString simPath = QString::fromLocal8Bit(ORVANTA_SIM_PATH);
    // Reads a flood's seconds and valid additions (the two hidden modes take both).
    auto flood = [&](Mode m) {
        return [&, m](char **v) {
            mode = m;
            floodSeconds = std::max(0.1, std::atof(v[0]));
            valid = std::max(1, std::atoi(v[1]));
            return true;
        };
    };
    const bool known =
        BenchArgs("[--quick] [--sizes A,B] [--rounds R] [--flood-seconds S] [--valid V] [--sim PATH]")
            .flag("--quick", quick)
            .option("--sizes", 1,
                    [&](char **v) {
                        sizes.clear();
                        for (const QByteArray &s : QByteArray(v[0]).split(',')) sizes.push_back(std::max(1, s.toInt()));
                        return sizes.size() == 2;
                    })
            .integer("--rounds", rounds, 1)
            .real("--flood-seconds", floodSeconds, 0.1)
            .integer("--valid", valid, 1)
            .text("--sim", simPath)
            // hidden: one measurement of the orchestration, in a process of its own
            .option("--scale-worker", 1,
                    [&](char **v) {
                        mode = Mode::ScaleWorker;
                        workerSize = std::max(1, std::atoi(v[0]));
                        return true;
                    })
            .option("--flood-worker", 2, flood(Mode::FloodWorker))
            .option("--flood-server", 2, flood(Mode::FloodServer))
            .parse(argc, argv);
    if (!known) return 2;

    if (mode == Mode::FloodServer) {
        QCoreApplication app(argc, argv);
        return floodServer(floodSeconds, valid);
    }
    if (mode == Mode::Orchestrate) {
        QCoreApplication app(argc, argv);
        if (simPath.isEmpty() || !QFile::exists(simPath)) {
            std::fprintf(stderr, "no simulator at \"%s\"; give one with --sim\n", qPrintable(simPath));
            return 2;
        }
        return orchestrate(quick, sizes, rounds, floodSeconds, valid, simPath);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    return mode == Mode::ScaleWorker ? scaleWorker(workerSize, simPath) : floodWorker(floodSeconds, valid);
}
