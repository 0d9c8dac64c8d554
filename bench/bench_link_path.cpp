// The receive path of the bridge link, from bytes as the socket reads them to
// envelopes routed by the console core, measured against a plain ETX scan over the
// very same reads. Every variant checks that it saw every envelope, so a path that
// loses or mangles frames cannot pass for a fast one.
//
//   bench_link_path            1,000,000 envelopes, 5 rounds
//   bench_link_path --quick    a tenth of that (smoke check)
//   bench_link_path --only c   one variant only (for a profiler), a..e
//   bench_link_path --rounds N
#include "BenchSupport.h"
#include "wire/FrameCodec.h"
#include "wire/Commands.h"
#include "wire/ParticipantListPage.h"
#include "link/BridgeLink.h"
#include "wire/WideText.h"
#include "core/ConsoleCore.h"
#include "startup/Dialogs.h"
#include "wire/FieldList.h"
#include "startup/Settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {


struct Participant
{
    QByteArray id, name, phone, company, note;
};

struct Workload
{
    QByteArray wire;                 // every frame, end to end, as the bridge sends them
    std::vector<qsizetype> reads;    // sizes of the successive socket reads
    qsizetype envelopes = 0;
    qsizetype keepAlives = 0;
    qint64 envelopeBytes = 0;        // what acceptance must give back, checksums removed
    qint64 fields = 0;               // sum of FieldList::count() over every envelope
};

QByteArray hangulText(Rng &rng, int minChars, int maxChars)
{
    QString s;
    const int n = int(rng.between(minChars, maxChars));
    for (int i = 0; i < n; ++i) s.append(QChar(char16_t(0xAC00 + rng.below(11172))));
    return WideText::encode(s);
}

QByteArray digits(Rng &rng, int n)
{
    QByteArray s;
    for (int i = 0; i < n; ++i) s.append(char('0' + rng.below(10)));
    return s;
}

std::vector<Participant> makeParticipants(Rng &rng, int count)
{
    std::vector<Participant> out;
    for (int i = 0; i < count; ++i) {
        Participant p;
        p.id = "P" + QByteArray::number(4000 + i * 7).rightJustified(6, '0');
        p.name = hangulText(rng, 2, 4);
        p.phone = WideText::encode(QString::fromLatin1("010" + digits(rng, 8)));
        p.company = hangulText(rng, 3, 8);
        p.note = hangulText(rng, 4, 12);
        out.push_back(std::move(p));
    }
    return out;
}

// The conference as the bridge reports it: who is in it, so that joins, leaves and
// updates stay consistent and the table the console keeps stays the size of a
// conference rather than growing with every message.
struct Roster
{
    std::vector<Participant> people;
    std::vector<int> present;   // indices into people
    std::vector<int> slot;      // index into present, or -1

    bool anyPresent() const { return !present.empty(); }
    bool anyAbsent() const { return present.size() < people.size(); }
    int pickPresent(Rng &rng) const { return present[rng.below(quint32(present.size()))]; }
    int pickAbsent(Rng &rng) const
    {
        int i = int(rng.below(quint32(people.size())));
        while (slot[size_t(i)] >= 0) i = (i + 1) % int(people.size());
        return i;
    }
    void join(int i)
    {
        slot[size_t(i)] = int(present.size());
        present.push_back(i);
    }
    void leave(int i)
    {
        const int at = slot[size_t(i)];
        present[size_t(at)] = present.back();
        slot[size_t(present.back())] = at;
        present.pop_back();
        slot[size_t(i)] = -1;
    }
};

QByteArray stateEnvelope(Rng &rng, const Participant &p)
{
    // Connected, listening or talking most of the time; waiting, on hold or music
    // (location 1024 to 1026) or cut off now and then.
    static const int states[] = {2, 2, 2, 4, 4, 5, 5, 3, 0, 1};
    const int state = states[rng.below(10)];
    const QByteArray location = state == 3 ? QByteArray::number(1024 + rng.below(3)) : QByteArray::number(rng.between(1, 9));
    return QByteArray(Wire::Command::ParticipantAttributes) + "~" + p.id + "~2~" + location + '~' +
           QByteArray::number(state) + '~' + QByteArray::number(rng.below(4)) + '~' +
           QByteArray::number(rng.below(8) == 0) + '~' + (rng.below(10) == 0 ? p.note : QByteArray()) +
           "~~~" + QByteArray::number(rng.below(3) == 0) + '~' +
           (rng.below(20) == 0 ? QByteArray("D17") : QByteArray());
}

QByteArray detailsEnvelope(Rng &rng, const Participant &p)
{
    return QByteArray(Wire::Command::ParticipantAttributes) + "~" + p.id + "~1~1~" + p.name + '~' + p.phone +
           "~OP" + digits(rng, 2) + '~' + p.company + '~' + digits(rng, 4) + "~02" + digits(rng, 8) + "~010" +
           digits(rng, 8) + '~' + digits(rng, 6) + "~B~" + QByteArray::number(rng.below(3)) + '~' +
           QByteArray::number(rng.below(2));
}

// One message of the conference-view channel, in the proportions of a busy
// conference: state changes dominate, then talkers, then participant details;
// joins, leaves and keys pressed are rare. A few updates name someone who has already left.
QByteArray nextMessage(Rng &rng, Roster &r)
{
    const quint32 kind = rng.below(100);
    auto someone = [&]() -> const Participant & {
        return r.people[size_t(r.anyPresent() && rng.below(20) != 0 ? r.pickPresent(rng) : int(rng.below(quint32(r.people.size()))))];
    };
    if (kind < 55) return stateEnvelope(rng, someone()); // a state message, e.g. P004711 connected in room 1
    if (kind < 75) return detailsEnvelope(rng, someone());
    if (kind < 93) {
        QByteArray e = Wire::Command::Talkers;
        const int pairs = int(rng.between(1, 4));
        for (int i = 0; i < pairs; ++i) e += '~' + someone().id + '~' + QByteArray::number(rng.below(2));
        return e;
    }
    if (kind < 97) {
        // Joins and leaves keep the conference at about 300 of the 400 people.
        const bool join = int(r.present.size()) < 280 + int(rng.below(40));
        if (join && r.anyAbsent()) {
            const int i = r.pickAbsent(rng);
            r.join(i);
            return QByteArray(Wire::Command::ParticipantAdded) + "~" + r.people[size_t(i)].id + '~' +
                   r.people[size_t(i)].name;
        }
        if (!join && r.anyPresent()) {
            const int i = r.pickPresent(rng);
            r.leave(i);
            return QByteArray(Wire::Command::ParticipantRemoved) + "~" + r.people[size_t(i)].id;
        }
    }
    return QByteArray(Wire::Command::ParticipantDigits) + "~" + someone().id + '~' +
           digits(rng, int(rng.between(1, 6)));
}

// Fields as FieldList must find them: "~" separates, a trailing "~" adds none, plus
// the extra empty field. The generated envelopes hold no CR, LF or zero byte.
qint64 expectedFields(const QByteArray &e)
{
    return e.count('~') + (e.endsWith('~') ? 0 : 1) + 1;
}

Workload makeWorkload(qsizetype envelopes)
{
    Workload w;
    Rng rng{0x0C0FFEE5EEDull};
    Roster roster;
    roster.people = makeParticipants(rng, 400);
    roster.slot.assign(roster.people.size(), -1);
    w.wire.reserve(envelopes * 96);
    quint32 seq = 1000;
    auto add = [&](const QByteArray &message) {
        const QByteArray e = "KV~" + QByteArray::number(seq++) + '~' + message;
        w.wire += FrameCodec::frameEnvelope(e);
        ++w.envelopes;
        w.envelopeBytes += e.size();
        w.fields += expectedFields(e);
    };
    // What the bridge sends first on the conference-view channel: the conference,
    // then the participant list in pages of 50.
    add(QByteArray(Wire::Command::ConferenceAttributes) + "~1~" + hangulText(rng, 4, 8) +
        "~C0047~K11~G1~20261212090000~0~0~0~500");
    const int listed = 300, perPage = 50, pages = (listed + perPage - 1) / perPage;
    for (int page = 0; page < pages && w.envelopes < envelopes; ++page) {
        std::vector<Wire::ListedParty> listed;
        for (int i = page * perPage; i < (page + 1) * perPage; ++i) {
            roster.join(i);
            listed.push_back({roster.people[size_t(i)].id, roster.people[size_t(i)].name});
        }
        add(Wire::participantListPage(page + 1, pages, listed));
    }
    while (w.envelopes < envelopes) {
        add(nextMessage(rng, roster));
        if (rng.below(40) == 0) { // the bridge's keep-alive between messages, bare
            w.wire += "\x02LT\x03";
            ++w.keepAlives;
        }
    }
    // Reads as over loopback: mostly 1 to 16 KiB, some tiny ones that end inside a
    // frame's first bytes, some large ones after a stall.
    for (qsizetype done = 0; done < w.wire.size();) {
        const quint32 r = rng.below(100);
        qsizetype n = r < 80 ? rng.between(1, 16 * 1024) : r < 92 ? rng.between(1, 256) : rng.between(16 * 1024 + 1, 64 * 1024);
        n = std::min(n, w.wire.size() - done);
        w.reads.push_back(n);
        done += n;
    }
    return w;
}


struct Outcome
{
    double seconds = 0;
    bool ok = false;
    QString detail; // what was counted, or what went wrong
    int reported = 0;
};

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

template <typename F> void forEachRead(const Workload &w, F &&f)
{
    const char *p = w.wire.constData();
    for (qsizetype n : w.reads) {
        f(QByteArrayView(p, n));
        p += n;
    }
}

// (a) what any reader must do at least: find every ETX.
Outcome runMemchr(const Workload &w)
{
    qsizetype frames = 0;
    const auto t0 = Clock::now();
    forEachRead(w, [&](QByteArrayView read) {
        const char *p = read.data();
        const char *end = p + read.size();
        while (p < end) {
            const void *etx = std::memchr(p, FrameCodec::ETX, size_t(end - p));
            if (!etx) break;
            ++frames;
            p = static_cast<const char *>(etx) + 1;
        }
    });
    Outcome o;
    o.seconds = since(t0);
    const qsizetype envelopes = frames - w.keepAlives;
    o.ok = envelopes == w.envelopes;
    o.detail = QStringLiteral("%1 frames - %2 keep-alives = %3 envelopes").arg(frames).arg(w.keepAlives).arg(envelopes);
    return o;
}

// (b) the link's cutting and acceptance, nothing else.
Outcome runCut(const Workload &w)
{
    FrameCutter cutter;
    QByteArray envelope;
    qsizetype envelopes = 0;
    qint64 bytes = 0;
    const auto t0 = Clock::now();
    forEachRead(w, [&](QByteArrayView read) {
        cutter.feed(read, [&](QByteArrayView payload) {
            if (!FrameCodec::acceptPayload(payload, envelope)) return;
            ++envelopes;
            bytes += envelope.size();
        });
    });
    Outcome o;
    o.seconds = since(t0);
    o.ok = envelopes == w.envelopes && bytes == w.envelopeBytes && !cutter.insideFrame();
    o.detail = QStringLiteral("%1 envelopes, %2 envelope bytes").arg(envelopes).arg(bytes);
    return o;
}

// (c) cutting plus the split into fields the router does first.
Outcome runCutSplit(const Workload &w)
{
    FrameCutter cutter;
    FieldList fields;
    QByteArray envelope;
    qsizetype envelopes = 0;
    qint64 bytes = 0, fieldCount = 0;
    const auto t0 = Clock::now();
    forEachRead(w, [&](QByteArrayView read) {
        cutter.feed(read, [&](QByteArrayView payload) {
            if (!FrameCodec::acceptPayload(payload, envelope)) return;
            fields.assign(std::move(envelope));
            ++envelopes;
            bytes += fields.envelope().size();
            fieldCount += fields.count();
        });
    });
    Outcome o;
    o.seconds = since(t0);
    o.ok = envelopes == w.envelopes && bytes == w.envelopeBytes && fieldCount == w.fields;
    o.detail = QStringLiteral("%1 envelopes, %2 fields").arg(envelopes).arg(fieldCount);
    return o;
}

struct Console
{
    Console() : settings(dir.filePath("orvanta-console.ini")), session(dialogs, settings, false)
    {
        session.values.launch.role = QStringLiteral("A");
    }
    QTemporaryDir dir;
    CountingDialogs dialogs;
    Settings settings;
    ConsoleCore session;
};

// (d) the real path: the link cuts and queues, posts one data-ready per read, and
// the console drains the queue through the router when the event is delivered.
Outcome runLinkAndRouter(const Workload &w)
{
    Console console;
    BridgeLink *sock = console.session.connection.createLink(QStringLiteral("127.0.0.1"), 9); // never opened
    const auto t0 = Clock::now();
    forEachRead(w, [&](QByteArrayView read) {
        sock->acceptBytes(read);
        QCoreApplication::sendPostedEvents(); // one turn of the event loop after a read
    });
    // A drain that used up its time slice posted its rest; a busy machine may leave some.
    for (int turns = 0; sock->queueCount() > 0 && turns < 100000; ++turns) QCoreApplication::sendPostedEvents();
    Outcome o;
    o.seconds = since(t0);
    const quint64 queued = sock->envelopesQueued(), routed = console.session.router.routedCount();
    o.ok = queued == quint64(w.envelopes) && routed == quint64(w.envelopes) && sock->queueCount() == 0;
    o.reported = console.session.reporter.reportedCount();
    o.detail = QStringLiteral("%1 queued, %2 routed, %3 reported as errors, %4 participants at the end")
                   .arg(queued).arg(routed).arg(o.reported).arg(console.session.table.size());
    return o;
}

// (e) the router called once per envelope straight from the cutter: (d) minus the
// link's queue and the posted event, to tell their cost from the handlers'. Each read
// is routed as one drain slice, as in (d): one clock reading and one publication of
// the counts per slice, told to the console as the drain tells it.
Outcome runCutRoute(const Workload &w)
{
    Console console;
    console.session.sliceClock.setSliceWhile([] { return true; });
    console.session.header.setDeferWhile([] { return true; });
    FrameCutter cutter;
    QByteArray envelope;
    qsizetype envelopes = 0;
    const auto t0 = Clock::now();
    forEachRead(w, [&](QByteArrayView read) {
        cutter.feed(read, [&](QByteArrayView payload) {
            if (!FrameCodec::acceptPayload(payload, envelope)) return;
            console.session.router.routeEnvelope(envelope);
            ++envelopes;
        });
        emit console.session.connection.drainFinished();
        QCoreApplication::sendPostedEvents(); // what the handlers posted, as the loop would deliver it
    });
    Outcome o;
    o.seconds = since(t0);
    const quint64 routed = console.session.router.routedCount();
    o.ok = envelopes == w.envelopes && routed == quint64(w.envelopes);
    o.reported = console.session.reporter.reportedCount();
    o.detail = QStringLiteral("%1 routed, %2 reported as errors, %3 participants at the end")
                   .arg(routed).arg(o.reported).arg(console.session.table.size());
    return o;
}

struct Variant
{
    char key;
    const char *label;
    Outcome (*run)(const Workload &);
    std::vector<double> seconds;
    Outcome last;
    bool ok = true;
};


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool quick = false;
    int rounds = 5;
    char only = 0;
    const bool known = BenchArgs("[--quick] [--rounds N] [--only a|b|c|d|e]")
                           .flag("--quick", quick)
                           .integer("--rounds", rounds, 1)
                           .option("--only", 1,
                                   [&](char **v) {
                                       only = v[0][0];
                                       return true;
                                   })
                           .parse(argc, argv);
    if (!known) return 2;

    const qsizetype total = quick ? 100'000 : 1'000'000;
    const auto tBuild = Clock::now();
    const Workload w = makeWorkload(total);
    qsizetype smallest = w.reads.front(), largest = 0, under16k = 0;
    for (qsizetype n : w.reads) {
        smallest = std::min(smallest, n);
        largest = std::max(largest, n);
        under16k += n <= 16 * 1024;
    }
    std::printf("bench_link_path%s: %lld envelopes (%lld keep-alives between), %.1f MB on the wire, built in %.2f s\n",
                quick ? " --quick" : "", (long long)w.envelopes, (long long)w.keepAlives, w.wire.size() / 1e6,
                since(tBuild));
    std::printf("reads: %lld, %lld to %lld bytes, mean %.0f, %.0f%% of them 16 KiB or less; %d rounds\n\n",
                (long long)w.reads.size(), (long long)smallest, (long long)largest,
                double(w.wire.size()) / double(w.reads.size()), 100.0 * double(under16k) / double(w.reads.size()),
                rounds);

    std::vector<Variant> variants = {
        {'a', "a  memchr scan for ETX (baseline)", runMemchr, {}, {}},
        {'b', "b  FrameCutter + acceptPayload", runCut, {}, {}},
        {'c', "c  b + FieldList::assign", runCutSplit, {}, {}},
        {'d', "d  BridgeLink::acceptBytes + onDataReady", runLinkAndRouter, {}, {}},
        {'e', "e  b + routeEnvelope per envelope", runCutRoute, {}, {}},
    };
    if (only) {
        std::erase_if(variants, [&](const Variant &v) { return v.key != only; });
        if (variants.empty()) {
            std::fprintf(stderr, "no variant '%c'\n", only);
            return 2;
        }
    }

    // Rounds interleave the variants so that a slow spell of the machine hits them alike.
    for (int r = 0; r < rounds; ++r)
        for (Variant &v : variants) {
            v.last = v.run(w);
            v.seconds.push_back(v.last.seconds);
            v.ok = v.ok && v.last.ok;
        }

    // Rates and ratios come from each variant's best round: the work is the same
    // every round, so a slower round only measures something else on the machine.
    const Variant *base = variants.front().key == 'a' ? &variants.front() : nullptr;
    const double baseSec = base ? *std::min_element(base->seconds.begin(), base->seconds.end()) : 0;
    std::printf("%-42s %9s %9s %14s %9s %8s\n", "variant", "best ms", "median ms", "envelopes/s", "MB/s", "vs a");
    bool allOk = true;
    for (const Variant &v : variants) {
        const double s = *std::min_element(v.seconds.begin(), v.seconds.end());
        std::printf("%-42s %9.1f %9.1f %14.0f %9.0f", v.label, s * 1e3, median(v.seconds) * 1e3,
                    double(w.envelopes) / s, double(w.wire.size()) / s / 1e6);
        if (base)
            std::printf(" %7.1fx", s / baseSec);
        else
            std::printf(" %8s", "-");
        std::printf("%s\n", v.ok ? "" : "  WRONG COUNT");
        allOk = allOk && v.ok;
    }
    if (base) std::printf("(vs a: how many times the memchr scan's rate is this variant's rate)\n");
    std::printf("\nchecks (last round):\n");
    for (const Variant &v : variants)
        std::printf("  %c  %s  %s\n", v.key, v.last.ok ? "ok   " : "WRONG", qPrintable(v.last.detail));

    if (base) {
        for (const Variant &v : variants)
            if (v.key == 'c') {
                const double ratio = *std::min_element(v.seconds.begin(), v.seconds.end()) / baseSec;
                std::printf("\ntarget: cutting and splitting (c) within 10x of the memchr scan: %.1fx, %s\n", ratio,
                            ratio <= 10.0 ? "met" : "MISSED");
            }
        // A variant that miscounted gives no figure: its speed would stand for work it skipped.
        struct Figure
        {
            char key;
            const char *name;
            double goal;
        };
        static const Figure figures[] = {
            {'b', "link.cut_vs_memchr", -1},
            {'c', "link.cut_split_vs_memchr", 10},
            {'d', "link.receive_path_vs_memchr", 30},
            {'e', "link.router_vs_memchr", 30},
        };
        for (const Figure &f : figures)
            for (const Variant &v : variants)
                if (v.key == f.key && v.ok)
                    reportFigure(f.name, *std::min_element(v.seconds.begin(), v.seconds.end()) / baseSec, "x",
                                 Better::Lower, f.goal);
    }
    if (!allOk) {
        std::printf("\nFAILED: a variant did not count %lld envelopes\n", (long long)w.envelopes);
        return 1;
    }
    return 0;
}
