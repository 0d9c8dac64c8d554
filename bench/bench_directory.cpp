// The directory import with a large directory: reading the people's answer into
// mdUser and the grid's model, against a plain memchr pass for line breaks over the
// same bytes; then "전체선택" on one group of the directory loaded from a loopback
// directory server and the import of every ticked person through the request path.
// Every variant checks what it produced, so a fast path that loses people or sends
// requests out of order cannot pass.
//
//   bench_directory            100,000 people (10 groups), import of 10,000; 5 rounds
//   bench_directory --quick    10,000 people, import of 1,000 (smoke check)
//   bench_directory --rounds N
#include "BenchSupport.h"
#include "base/Cp949.h"
#include "wire/FieldList.h"
#include "wire/Commands.h"
#include "wire/WideText.h"
#include "base/LongWork.h"
#include "base/SlicedJobs.h"
#include "entry/DirectoryImport.h"
#include "startup/GroupSend.h"
#include "entry/DirectoryReader.h"
#include "entry/ui/DirectoryModel.h"
#include "wire/FrameCodec.h"
#include "link/LinkChannel.h"
#include "startup/ConsoleValues.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "startup/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

constexpr int kGroups = 10;

struct Directory
{
    QByteArray groups;
    QByteArray people;
    QStringList names;  // sname of every person, in order
    QStringList phones; // sphone of every person, in order
};

QString hangul(Rng &rng, int minChars, int maxChars)
{
    QString s;
    const int n = int(rng.between(minChars, maxChars));
    for (int i = 0; i < n; ++i) s.append(QChar(char16_t(0xAC00 + rng.below(11172))));
    return s;
}

// Groups interleaved, so each group holds every tenth person; Korean names, companies
// and remarks as a real directory holds them, a few empty columns.
Directory makeDirectory(int people)
{
    Directory d;
    Rng rng{0xD1EC7081ull};
    QString groups, body;
    QStringList groupNames;
    for (int g = 1; g <= kGroups; ++g) {
        groupNames << hangul(rng, 2, 4) + QStringLiteral("부");
        groups += QStringLiteral("%1|%2\r\n").arg(g).arg(groupNames.back());
    }
    static const char *const positions[] = {"사원", "대리", "과장", "차장", "부장", "이사"};
    for (int i = 0; i < people; ++i) {
        const int g = i % kGroups + 1;
        const QString name = hangul(rng, 2, 4);
        const QString phone = QStringLiteral("010%1").arg(rng.below(100000000), 8, 10, QLatin1Char('0'));
        d.names << name;
        d.phones << phone;
        body += QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9\r\n")
                    .arg(g)
                    .arg(i + 1)
                    .arg(groupNames[g - 1], name, phone, hangul(rng, 3, 8),
                         QString::fromUtf8(positions[rng.below(6)]),
                         rng.below(4) == 0 ? QString() : hangul(rng, 4, 12),
                         rng.below(2) == 0 ? QString() : QStringLiteral("메모 %1").arg(i));
    }
    d.groups = Cp949::encode(groups);
    d.people = Cp949::encode(body);
    return d;
}

struct Outcome
{
    double seconds = 0;
    bool ok = false;
    QString detail;
};

// (a) the baseline: every line break found with memchr, nothing kept.
Outcome runMemchr(const Directory &d, int people)
{
    Outcome o;
    const auto t0 = Clock::now();
    const char *p = d.people.constData();
    const char *const end = p + d.people.size();
    qsizetype lines = 0;
    while (const void *lf = std::memchr(p, '\n', size_t(end - p))) {
        ++lines;
        p = static_cast<const char *>(lf) + 1;
    }
    o.seconds = since(t0);
    o.ok = lines == people;
    o.detail = QStringLiteral("%1 line breaks").arg(lines);
    return o;
}

// (b) the answer read into rows; (c) the same loaded into mdUser under the grid's model.
Outcome runRead(const Directory &d, int people, bool intoModel)
{
    Outcome o;
    DirectoryPeople table;
    DirectoryModel model(table);
    const auto t0 = Clock::now();
    PeopleRead read = DirectoryReader::people(d.people);
    const int faults = read.faults.count;
    if (intoModel) table.load(std::move(read));
    o.seconds = since(t0);
    const qsizetype rows = intoModel ? model.rowCount() : qsizetype(read.people.size());
    o.ok = rows == people && faults == 0;
    if (intoModel) {
        // The texts are where the answer put them: a sample of names and numbers.
        for (int i = 0; i < people && o.ok; i += std::max(1, people / 97)) {
            const QModelIndex name = model.index(i, DirectoryModel::Name);
            o.ok = name.data().toString() == d.names[i] &&
                   model.index(i, DirectoryModel::Phone).data().toString() == d.phones[i];
        }
    }
    o.detail = QStringLiteral("%1 rows, %2 unreadable lines").arg(rows).arg(faults);
    return o;
}

// Frames as the link would send them, whole, kept for the check afterwards.
class Recorder : public LinkChannel
{
public:
    QByteArray frames;
    int writes = 0;
    bool sendFrames(const QByteArray &f) override
    {
        frames += f;
        ++writes;
        return true;
    }
    bool isConnected() const override { return true; }
};

class YesDialogs : public Dialogs
{
public:
    int errors = 0;
    void inform(const QString &) override {}
    bool ask(const QString &, Default) override { return true; }
    void error(const QString &) override { ++errors; }
    void errorBox(const QString &, const QString &) override { ++errors; }
};

struct ImportFigures
{
    double selectAll = 0, import = 0;
    int sent = 0;
    bool ok = false;
    QString detail;
};

// "전체선택" on group 3 of the directory and the import of those people, each in
// row order with the next control sequence number; the frames are then cut again
// and every request compared with the person it was for.
ImportFigures runImport(const Directory &d, int people, const QString &url)
{
    ImportFigures f;
    QTemporaryDir dir;
    const QString ini = dir.filePath("orvanta-console.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Directory/Url", url);
        s.setValue("Directory/TimeoutMs", 120000);
    }
    Settings settings(ini);
    LogPane log(false);
    Recorder link;
    link.setKey(Slot::Control, "KC");
    RequestPath requests(log);
    requests.setLink(&link);
    ConsoleValues values;
    values.confId = "C0047";
    values.launch.directoryNumber = 7;
    YesDialogs dialogs;
    DirectoryImport core(requests, values, settings, dialogs, log);
    DirectoryModel model(core.mdUser());
    core.startLoading();
    QElapsedTimer waited;
    waited.start();
    while (core.loading() && waited.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (core.loading() || dialogs.errors || core.mdUser().size() != people) {
        f.detail = QStringLiteral("the directory did not load (%1 people, %2 boxes)").arg(core.mdUser().size()).arg(dialogs.errors);
        return f;
    }
    core.cbGroupChange(3);
    auto t0 = Clock::now();
    core.tickAll();
    f.selectAll = since(t0);
    if (!core.confirm()) return f;
    t0 = Clock::now();
    // The requests go in slices of the event loop: timed until the last is written.
    LongWork marks;
    SlicedJobs jobs(marks);
    GroupSend groups(requests, dialogs, jobs);
    f.sent = core.importTicked(groups);
    while (!jobs.idle()) QCoreApplication::processEvents();
    f.import = since(t0);

    // Group 3 holds persons 2, 12, 22, ... (0-based), in that order.
    std::vector<int> expected;
    for (int i = 2; i < people; i += kGroups) expected.push_back(i);
    FrameCutter cutter;
    QByteArray envelope;
    qsizetype n = 0, bad = 0, rejected = 0;
    cutter.feed(link.frames, [&](QByteArrayView payload) {
        if (!FrameCodec::acceptPayload(payload, envelope)) {
            ++rejected;
            return;
        }
        const FieldList fields(envelope);
        const bool match = n < qsizetype(expected.size()) && fields.text(0) == "KC" &&
                           fields.integer(1) == n + 1 &&
                           fields.text(2) == QLatin1String(Wire::Command::CreateParty) &&
                           fields.text(3) == "C0047" && fields.wide(4) == d.names[expected[size_t(n)]] &&
                           fields.wide(5) == d.phones[expected[size_t(n)]] && fields.text(6) == "0" &&
                           envelope.count('~') == 13;
        bad += !match;
        ++n;
    });
    // Requests go out a chunk of the group send at a time, each whole.
    const qsizetype chunks = (n + GroupSend::kWriteChunk - 1) / GroupSend::kWriteChunk;
    f.ok = n == qsizetype(expected.size()) && f.sent == n && link.writes == chunks && bad == 0 && rejected == 0 &&
           !cutter.insideFrame();
    f.detail = QStringLiteral("%1 requests in %2 writes, %3 out of place, %4 broken frames")
                   .arg(n)
                   .arg(link.writes)
                   .arg(bad)
                   .arg(rejected);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool quick = false;
    int rounds = 5;
    if (!BenchArgs("[--quick] [--rounds N]").flag("--quick", quick).integer("--rounds", rounds, 1).parse(argc, argv))
        return 2;
    const int people = quick ? 10'000 : 100'000;
    const auto tBuild = Clock::now();
    const Directory d = makeDirectory(people);
    std::printf("bench_directory%s: %d people in %d groups, %.1f MB answer, built in %.2f s; %d rounds\n\n",
                quick ? " --quick" : "", people, kGroups, d.people.size() / 1e6, since(tBuild), rounds);

    struct Variant
    {
        const char *label;
        std::function<Outcome()> run;
        std::vector<double> seconds;
        Outcome last;
        bool ok = true;
    };
    std::vector<Variant> variants = {
        {"a  memchr for line breaks (baseline)", [&] { return runMemchr(d, people); }, {}, {}},
        {"b  DirectoryReader::people", [&] { return runRead(d, people, false); }, {}, {}},
        {"c  b + mdUser under the grid's model", [&] { return runRead(d, people, true); }, {}, {}},
    };
    // Rounds interleave the variants so that a slow spell of the machine hits them alike.
    for (int r = 0; r < rounds; ++r)
        for (Variant &v : variants) {
            v.last = v.run();
            v.seconds.push_back(v.last.seconds);
            v.ok = v.ok && v.last.ok;
        }
    const double base = *std::min_element(variants[0].seconds.begin(), variants[0].seconds.end());
    std::printf("%-40s %9s %9s %12s %8s\n", "variant", "best ms", "median ms", "people/s", "vs a");
    bool allOk = true;
    for (const Variant &v : variants) {
        const double s = *std::min_element(v.seconds.begin(), v.seconds.end());
        std::printf("%-40s %9.2f %9.2f %12.0f %7.1fx%s\n", v.label, s * 1e3, median(v.seconds) * 1e3, people / s,
                    s / base, v.ok ? "" : "  WRONG");
        allOk = allOk && v.ok;
    }
    std::printf("(vs a: how many times the memchr pass's time this variant takes; goal for c: within 30x)\n");
    for (const Variant &v : variants) std::printf("  %s: %s\n", v.label, qPrintable(v.last.detail));

    // The import, through a loopback directory server as the window would load it.
    QHttpServer server;
    server.route("/getGroup.php", [&d] { return QHttpServerResponse("text/html", d.groups); });
    server.route("/getUser.php", [&d] { return QHttpServerResponse("text/html", d.people); });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    if (!port) {
        std::printf("\nno loopback port for the directory server\n");
        return 1;
    }
    const ImportFigures f = runImport(d, people, QStringLiteral("http://127.0.0.1:%1/").arg(port));
    std::printf("\n\"전체선택\" on group 3: %.2f ms; import of %d people: %.1f ms (%.0f requests/s)\n", f.selectAll * 1e3,
                f.sent, f.import * 1e3, f.import > 0 ? f.sent / f.import : 0.0);
    std::printf("  check: %s%s\n", qPrintable(f.detail), f.ok ? "" : "  WRONG");
    allOk = allOk && f.ok;

    // The table's ratios (best round against the best memchr round), from variants that
    // read every person right.
    auto best = [&](const Variant &v) {
        return *std::min_element(v.seconds.begin(), v.seconds.end()) / base;
    };
    std::printf("\n");
    if (variants[0].ok && variants[1].ok)
        reportFigure("directory.parse_vs_memchr", best(variants[1]), "x", Better::Lower);
    if (variants[0].ok && variants[2].ok)
        reportFigure("directory.read_vs_memchr", best(variants[2]), "x", Better::Lower, 30);
    return allOk ? 0 : 1;
}
