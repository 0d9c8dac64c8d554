// The meeting record on disk under a large conference. First the window's side: what
// an event costs the thread that queues it, against pushing the same events into a
// plain vector, and how fast the store's thread writes them (one transaction a
// batch). Then 10,000 participants changing 2,000 times a second in drain slices of
// 5 ms, as the console routes them: the longest a slice spends in the store and the
// backlog when the run ends. Last, a model hour of a 10,000-person meeting written as
// fast as it goes, for the size of its file. Not a test of time: the run fails only
// when a row is missing from the file.
//
//   bench_meeting_store           200,000 events, 20 s at 2,000 changes a second
//   bench_meeting_store --quick   20,000 events, 2 s (smoke check)
#include "BenchArgs.h"
#include "BenchSupport.h"
#include "ThreadClock.h"
#include "report/MeetingStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double millisSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

constexpr int kParticipants = 10000;

QString idOf(int i)
{
    return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString nameOf(int i)
{
    static const QString family[] = {QStringLiteral("김"), QStringLiteral("이"), QStringLiteral("박"),
                                     QStringLiteral("최"), QStringLiteral("정")};
    return family[i % 5] + QStringLiteral("참석자%1").arg(i);
}

qint64 bytesOf(const QString &record)
{
    qint64 n = 0;
    for (const QString &f : {record, record + QStringLiteral("-wal")})
        n += QFileInfo(f).size();
    return n;
}

// The changes of a live conference: mostly talker marks coming and going, some
// arrivals and departures, the present count after each.
struct Changes
{
    std::vector<QString> ids, names;
    std::vector<bool> present, talking;
    int presentCount = 0;
    Rng rng{7};

    Changes() : present(kParticipants, false), talking(kParticipants, false)
    {
        for (int i = 0; i < kParticipants; ++i) {
            ids.push_back(idOf(i));
            names.push_back(nameOf(i));
        }
    }

    // One change into the store (rows: how many rows it adds).
    int next(MeetingStore &store, qint64 wall)
    {
        const int i = int(rng.below(kParticipants));
        if (rng.below(4) == 0) {
            present[size_t(i)] = !present[size_t(i)];
            presentCount += present[size_t(i)] ? 1 : -1;
            if (present[size_t(i)])
                store.presenceOpened(ids[size_t(i)], names[size_t(i)], 0, wall);
            else
                store.presenceClosed(ids[size_t(i)], wall);
            store.presenceSample(presentCount, wall);
            return 2;
        }
        talking[size_t(i)] = !talking[size_t(i)];
        if (talking[size_t(i)])
            store.talkOpened(ids[size_t(i)], wall);
        else
            store.talkClosed(ids[size_t(i)], wall);
        return 1;
    }
};

// The baseline: the same texts copied into a plain vector, the least any queue costs.
struct PlainEvent
{
    int kind;
    qint64 wall;
    QString id, name;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool quick = false;
    if (!BenchArgs("[--quick]").flag("--quick", quick).parse(argc, argv)) return 2;
    const int burst = quick ? 20000 : 200000;
    const int pacedSeconds = quick ? 2 : 20;
    bool whole = true;

    // --- the window's cost and the write rate -------------------------------------------
    double storeNsPerEvent = 0, plainNsPerEvent = 0, writtenPerSecond = 0, bytesPerEvent = 0;
    {
        QTemporaryDir dir;
        MeetingStore store(dir.path());
        store.open(QStringLiteral("9001"), QStringLiteral("2026-12-12 10:00:00"), QDate(2026, 12, 12));
        store.waitFlushed();
        const qint64 before = bytesOf(store.file());
        Changes changes;
        const qint64 wall0 = QDateTime::currentMSecsSinceEpoch();
        // The window's thread's own processor time: the machine may be shared, and
        // time spent waiting for a core is not the store's.
        double inStore = 0;
        const Clock::time_point t0 = Clock::now();
        for (int done = 0; done < burst;) {
            const double slice = ThreadClock::cpuMs();
            for (int k = 0; k < 20 && done < burst; ++k, ++done)
                changes.next(store, wall0 + done);
            store.flush();
            inStore += ThreadClock::cpuMs() - slice;
        }
        store.waitFlushed();
        const double total = millisSince(t0);
        storeNsPerEvent = inStore * 1e6 / burst;
        writtenPerSecond = burst / (total / 1000);
        const QString file = store.file();
        store.close(); // the log goes into the file: its size is the record's
        bytesPerEvent = double(bytesOf(file) - before) / burst;
        const std::optional<MeetingHistory> h = MeetingHistory::load(file);
        size_t talkRows = 0;
        if (h)
            for (const StoredStretch &s : h->talk)
                talkRows += s.open ? 1 : 2;
        if (!h || talkRows == 0) whole = false;

        std::vector<PlainEvent> plain;
        Rng rng{7};
        const double p0 = ThreadClock::cpuMs();
        for (int done = 0; done < burst; ++done) {
            const int i = int(rng.below(kParticipants));
            plain.push_back({int(rng.below(4)), wall0 + done, QStringView(changes.ids[size_t(i)]).toString(),
                             QStringView(changes.names[size_t(i)]).toString()});
            if (plain.size() >= 20) plain = {};
        }
        plainNsPerEvent = (ThreadClock::cpuMs() - p0) * 1e6 / burst;
    }

    // --- 2,000 changes a second in slices of 5 ms ------------------------------------------
    double longestSliceMs = 0, longestSliceCpuMs = 0, backlogMs = 0;
    std::vector<double> sliceCpuMs;
    qint64 pacedEvents = 0;
    {
        QTemporaryDir dir;
        MeetingStore store(dir.path());
        store.open(QStringLiteral("9001"), QStringLiteral("2026-12-12 10:00:00"), QDate(2026, 12, 12));
        store.waitFlushed();
        Changes changes;
        for (int i = 0; i < kParticipants; i += 20) { // everyone arrives first
            for (int k = i; k < i + 20; ++k)
                store.presenceOpened(changes.ids[size_t(k)], changes.names[size_t(k)], 0,
                                     QDateTime::currentMSecsSinceEpoch());
            store.flush();
        }
        const Clock::time_point t0 = Clock::now();
        for (int slice = 0; slice < pacedSeconds * 200; ++slice) {
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(5 * slice));
            QCoreApplication::processEvents(); // the store's timers and signals
            const Clock::time_point s0 = Clock::now();
            const double c0 = ThreadClock::cpuMs();
            const qint64 wall = QDateTime::currentMSecsSinceEpoch();
            for (int k = 0; k < 10; ++k, ++pacedEvents)
                changes.next(store, wall);
            store.flush();
            sliceCpuMs.push_back(ThreadClock::cpuMs() - c0);
            longestSliceCpuMs = std::max(longestSliceCpuMs, sliceCpuMs.back());
            longestSliceMs = std::max(longestSliceMs, millisSince(s0));
        }
        const Clock::time_point end = Clock::now();
        store.waitFlushed();
        backlogMs = millisSince(end);
        store.close();
    }

    // --- a model hour of a 10,000-person meeting ---------------------------------------
    // Everyone arrives; a fifth drop and come back once; the talker mark comes and goes
    // 10 times a second; the present count after every arrival and departure; a
    // question period of 200 questioners; 5 votes counted every second for a minute;
    // a heartbeat every 5 seconds.
    double megabytesPerHour = 0;
    {
        QTemporaryDir dir;
        MeetingStore store(dir.path());
        store.open(QStringLiteral("9001"), QStringLiteral("2026-12-12 10:00:00"), QDate(2026, 12, 12));
        store.waitFlushed();
        const qint64 before = bytesOf(store.file());
        Changes changes;
        const qint64 w0 = QDateTime::currentMSecsSinceEpoch();
        int present = 0;
        for (int i = 0; i < kParticipants; ++i) {
            store.presenceOpened(changes.ids[size_t(i)], changes.names[size_t(i)], 0, w0 + i);
            store.presenceSample(++present, w0 + i);
            if (i % 20 == 19) store.flush();
        }
        for (int i = 0; i < kParticipants / 5; ++i) {
            const qint64 at = w0 + 600000 + i * 1000;
            store.presenceClosed(changes.ids[size_t(i * 5)], at);
            store.presenceSample(--present, at);
            store.presenceOpened(changes.ids[size_t(i * 5)], changes.names[size_t(i * 5)], 0, at + 500);
            store.presenceSample(++present, at + 500);
            store.flush();
        }
        Rng rng{11};
        for (int i = 0; i < 3600 * 10 / 2; ++i) {
            const qint64 at = w0 + i * 200;
            const QString &id = changes.ids[rng.below(kParticipants)];
            store.talkOpened(id, at);
            store.talkClosed(id, at + 100);
            if (i % 20 == 19) store.flush();
        }
        for (int i = 0; i < 200; ++i) {
            const QueuedQuestioner q{changes.ids[size_t(i * 37)], changes.names[size_t(i * 37)], QStringLiteral("회사")};
            store.queueEvent(QuestionQueueEvent::Queued, q, w0 + i * 1000);
            store.queueEvent(QuestionQueueEvent::FloorGiven, q, w0 + i * 1000 + 500);
            store.floorGiven(q, w0 + i * 1000 + 500);
        }
        for (int round = 1; round <= 5; ++round) {
            const std::vector<VoteAnswer> answers{{1, QStringLiteral("찬성")}, {2, QStringLiteral("반대")}};
            store.voteRound(round, QStringLiteral("안건 %1에 찬성하십니까?").arg(round), answers, true, w0);
            for (int s = 0; s < 60; ++s)
                store.voteCounts(round, s == 59, kParticipants - s * 100,
                                 {{1, QStringLiteral("찬성"), s * 60, 6000}, {2, QStringLiteral("반대"), s * 40, 4000}},
                                 w0 + s * 1000);
            store.voteEnded(round, w0 + 60000);
            store.flush();
        }
        for (int i = 0; i < 720; ++i)
            store.alive();
        store.waitFlushed();
        const QString file = store.file();
        store.close();
        megabytesPerHour = double(bytesOf(file) - before) / 1e6;
    }

    std::printf("The window's side, %d events queued in slices of 20\n", burst);
    std::printf("  store      %8.0f ns an event\n", storeNsPerEvent);
    std::printf("  plain      %8.0f ns an event (the same texts into a vector)\n", plainNsPerEvent);
    std::printf("  written    %8.0f events a second, start to last commit\n", writtenPerSecond);
    std::printf("  file       %8.1f bytes an event (about %.0f MB an hour at 2,000 a second)\n", bytesPerEvent,
                bytesPerEvent * 2000 * 3600 / 1e6);
    std::printf("2,000 changes a second for %d s (%lld events), %d participants\n", pacedSeconds,
                static_cast<long long>(pacedEvents), kParticipants);
    std::printf("  a slice in the store: median %.3f ms, longest %.3f ms (%.3f ms on the processor)\n",
                median(sliceCpuMs), longestSliceMs, longestSliceCpuMs);
    std::printf("  backlog when the last slice ended: %.1f ms to commit\n", backlogMs);
    std::printf("A model hour of a %d-person meeting: %.1f MB\n", kParticipants, megabytesPerHour);
    std::printf("rows whole: %s\n", whole ? "yes" : "NO");

    reportFigure("meeting_store.queue_vs_plain", storeNsPerEvent / std::max(1.0, plainNsPerEvent), "x", Better::Lower);
    reportFigure("meeting_store.written_per_s", writtenPerSecond, "events/s", Better::Higher, 2000);
    reportFigure("meeting_store.longest_slice_cpu", longestSliceCpuMs, "ms", Better::Lower);
    reportFigure("meeting_store.model_hour", megabytesPerHour, "MB", Better::Lower);
    return whole ? 0 : 1;
}
