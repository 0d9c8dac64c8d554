// What an operator does at once to a whole large conference, each action taken while
// the bridge changes 2,000 participants' states a second: how long the window stood
// still (the longest lateness of a 2 ms timer from the action to a moment after it
// ended) and how long until the action had done all it does (the grid sorted or
// widened, every request read back by the bridge's side, the file written). The
// requests of a group command must all arrive, in order, with consecutive sequence
// numbers.
//
//   bench_operator_actions                 10,000 and 100,000 participants
//   bench_operator_actions --quick         2,000 participants (smoke check)
//   bench_operator_actions --sizes A,B --rate R
//   bench_operator_actions --only A|B       only the actions whose name holds A or B (for a profile)
//   bench_operator_actions --trace          with each action's start and the events of its longest
//                                           stall, on the steady clock (to match a profile's samples)
#include "BenchSupport.h"
#include "ConferenceFeeder.h"
#include "TimedApplication.h"
#include "WindowedConsole.h"
#include "control/CallControl.h"
#include "control/ModeControl.h"
#include "entry/DirectoryImport.h"
#include "entry/DirectoryReader.h"
#include "base/Cp949.h"
#include "link/BridgeLink.h"
#include "monitor/Attendance.h"
#include "monitor/GridCommands.h"
#include "monitor/ui/FindBar.h"
#include "monitor/ui/PartyFilterModel.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using namespace WindowedConsole;
using namespace ConferenceFeed;

struct Action
{
    QString name;
    std::function<void()> run;
    // Whether everything the action does has happened; requests are checked apart.
    std::function<bool()> done;
    bool sendsRequests = false;
    int questions = 0;             // question boxes the action asks (answered "예")
    std::function<void()> prepare = {}; // untimed, before the action
};

struct ActionFigure
{
    QString name;
    qsizetype requests = 0;
    double doneMs = 0, stallMs = 0;
    double stallCpuMs = 0; // the window thread's own CPU time within the longest stall (less: it waited for the CPU)
    // The longest single piece of work on the window's thread meanwhile (the action's own
    // call or one event): what the stall was made of.
    QString longestEvent;
    QString stallMadeOf; // the longest events within the longest stall
    bool ok = true;
    QString why;
};

struct SizeFigures
{
    int n = 0;
    bool ok = true;
    QString failure;
    double idleStallMs = 0; // the load alone, no action
    std::vector<ActionFigure> actions;
};

// The requests of one action: as many as the console says it sent, none malformed,
// and per channel key each sequence number one past the one before.
bool requestsWhole(const std::vector<Feeder::Request> &got, quint64 sent, QString &why)
{
    std::vector<const Feeder::Request *> requests;
    for (const Feeder::Request &r : got)
        if (r.command != Wire::Command::KeepAlive) requests.push_back(&r);
    if (quint64(requests.size()) != sent) {
        why = QStringLiteral("%1 requests read back, %2 sent").arg(requests.size()).arg(sent);
        return false;
    }
    std::map<QByteArray, qint64> last;
    for (const Feeder::Request *r : requests) {
        if (r->sequence < 0 || r->command.isEmpty()) {
            why = QStringLiteral("a malformed request (command \"%1\")").arg(QString::fromLatin1(r->command));
            return false;
        }
        const auto it = last.find(r->key);
        if (it != last.end() && r->sequence != it->second + 1) {
            why = QStringLiteral("sequence %1 after %2 on key %3").arg(r->sequence).arg(it->second).arg(QString::fromLatin1(r->key));
            return false;
        }
        last[r->key] = r->sequence;
    }
    return true;
}

SizeFigures actionsBench(int n, double rate, const QString &only, bool trace)
{
    SizeFigures fig;
    fig.n = n;
    auto fail = [&fig](const QString &why) {
        if (fig.ok) fig.failure = why;
        fig.ok = false;
    };
    Conference conf = makeConference(n);
    // The channel keys first, as the bridge hands them out at start-up, so requests
    // carry a key per channel and their sequence numbers can be followed per key.
    QByteArray keys;
    for (const QByteArray &k : {QByteArray("KB~1~") + Wire::Command::BridgeViewKey,
                                QByteArray("KV~1~") + Wire::Command::ConfViewKey,
                                QByteArray("KC~1~") + Wire::Command::ControlKey})
        keys += FrameCodec::frameEnvelope(k);
    conf.fill.prepend(keys);
    conf.fillEnvelopes += 3;

    Console c;
    c.dialogs.answer = true; // every question box answered "예"
    ConferenceWindow &w = *c.window;
    settle(300);
    FeederHost feeder(conf);
    const quint16 port = feeder.call([](Feeder &f) { return f.listen(); });
    BridgeLink *link = c.core.connection.createLink(QStringLiteral("127.0.0.1"), port);
    link->open();
    if (!runUntil([&] { return link->isConnected() && feeder.call([](Feeder &f) { return f.connected(); }); }, 10000)) {
        fail(QStringLiteral("the console did not connect to the feeder"));
        return fig;
    }
    const PartyTable &t = c.core.table;
    feeder.call([](Feeder &f) { f.sendFill(); });
    if (!runUntil([&] { return t.size() == n && c.core.router.routedCount() == feeder.written(); }, 300000)) {
        fail(QStringLiteral("the table holds %1 rows, %2 routed of %3 written")
                 .arg(t.size())
                 .arg(c.core.router.routedCount())
                 .arg(feeder.written()));
        return fig;
    }
    settle(300);
    TimedApplication::instance()->routedCounter = [&c] { return c.core.router.routedCount(); };
    TimedApplication::instance()->rowCounter = [&t] { return t.size(); };

    const QString attendancePath = c.dir.filePath(QStringLiteral("attendance.csv"));
    const auto always = [] { return true; };
    std::vector<Action> actions;
    static const std::pair<PartyColumn, const char *> columns[] = {
        {PartyColumn::ynTalk, "대화"},     {PartyColumn::gbModerator, "구분"}, {PartyColumn::PartyName, "참석자명"},
        {PartyColumn::Phone, "전화번호"}, {PartyColumn::PIN, "개인비밀번호"},  {PartyColumn::ConStatus, "상태"}};
    for (const auto &[column, title] : columns) {
        const PartyColumn col = column;
        actions.push_back({QStringLiteral("sort by %1, descending").arg(QString::fromUtf8(title)),
                           [&c, col] { c.core.grid.sortByColumn(col); }, always});
        actions.push_back({QStringLiteral("sort by %1, ascending").arg(QString::fromUtf8(title)),
                           [&c, col] { c.core.grid.sortByColumn(col); }, always});
    }
    // Typing in the find bar, a keystroke each: narrowing, narrowing further, widening.
    auto narrowedTo = [&w](const QString &text) {
        return [&w, text] { return w.partyGrid->model() == w.filterModel && w.filterModel->filter().text() == text; };
    };
    actions.push_back({QStringLiteral("find bar: type \"김\""), [&w] { w.findBar->text->setText(QStringLiteral("김")); },
                       narrowedTo(QStringLiteral("김")), false, 0, [&w] {
                           w.findBar->open();
                           w.findBar->text->clear();
                           settle(200);
                       }});
    actions.push_back({QStringLiteral("find bar: type \"김민\""), [&w] { w.findBar->text->setText(QStringLiteral("김민")); },
                       narrowedTo(QStringLiteral("김민"))});
    actions.push_back({QStringLiteral("find bar: back to \"김\""), [&w] { w.findBar->text->setText(QStringLiteral("김")); },
                       narrowedTo(QStringLiteral("김"))});
    // The find bar narrowed to "김" beforehand (not timed), then cleared.
    actions.push_back({QStringLiteral("clear the find bar (\"김\")"), [&w] { w.findBar->text->clear(); },
                       [&w] { return w.partyGrid->model() != w.filterModel; }, false, 0, [&w] {
                           w.findBar->open();
                           w.findBar->text->setText(QStringLiteral("김"));
                           runUntil([&w] { return w.partyGrid->model() == w.filterModel; }, 10000);
                           settle(200);
                       }});
    actions.push_back({QStringLiteral("listen all (전체듣기)"), [&c] { c.core.modes.listenAll(); }, always, true});
    actions.push_back({QStringLiteral("talk all (전체듣기해제)"), [&c] { c.core.modes.talkAll(); }, always, true});
    actions.push_back({QStringLiteral("music for every live call"), [&c] { c.core.modes.musicForAll(); }, always, true});
    actions.push_back({QStringLiteral("every live call to the room"), [&c] { c.core.modes.roomForAll(); }, always, true});
    actions.push_back({QStringLiteral("dial all"), [&c] { c.core.calls.dialAll(); }, always, true});
    actions.push_back({QStringLiteral("tick all (전체선택)"), [&c] { c.core.grid.tickAll(nullptr); },
                       [&t] { return t.at(0).chk && t.at(t.size() - 1).chk; }});
    actions.push_back({QStringLiteral("dial the ticked"), [&c] { c.core.calls.dialTicked(); }, always, true});
    actions.push_back({QStringLiteral("listen mode for the ticked"), [&c] { c.core.modes.setListenMode("0", "1"); }, always, true});
    actions.push_back({QStringLiteral("untick all (전체선택해제)"), [&c] { c.core.grid.untickAll(nullptr); },
                       [&t] { return !t.at(0).chk && !t.at(t.size() - 1).chk; }});
    actions.push_back({QStringLiteral("hang up everyone"), [&c] { c.core.calls.hangUpEveryone(); }, always, true, 1});
    // As the menu saves it: off the window's thread, done when the console hears back.
    auto attendanceSaved = std::make_shared<bool>(false);
    actions.push_back({QStringLiteral("save the attendance"),
                       [&c, &w, attendancePath, attendanceSaved] {
                           c.core.attendance.saveInBackground(attendancePath, c.core.longWork, &w,
                                                              [attendanceSaved](const QString &failure) {
                                                                  *attendanceSaved = failure.isEmpty();
                                                              });
                       },
                       [attendancePath, attendanceSaved] { return *attendanceSaved && QFileInfo(attendancePath).size() > 0; }});

    // A fresh list of every participant, as a reconnection brings it: the table emptied
    // and filled again while the load goes on.
    quint64 writtenBeforeList = 0;
    actions.push_back({QStringLiteral("a reconnection's fresh list"),
                       [&feeder, &writtenBeforeList] {
                           writtenBeforeList = feeder.written();
                           Feeder *f = feeder.object();
                           QMetaObject::invokeMethod(f, [f] { f->sendFill(); });
                       },
                       [&] {
                           return feeder.written() >= writtenBeforeList + conf.fillEnvelopes && t.size() == n &&
                                  c.core.router.routedCount() >= writtenBeforeList + conf.fillEnvelopes;
                       }});
    // A vote's counts as voters vote, 50 a second for 0.8 s: done is the messages' own pace.
    QList<QByteArray> vote{"KV~1~" + QByteArray(Wire::Command::VoteState) +
                           Cp949::encode(QStringLiteral("~1~제1호 안건~찬성~반대~기권"))};
    for (int v = 1; v <= 40; ++v)
        vote << "KV~1~" + QByteArray(Wire::Command::VoteState) + "~2~" + (v == 40 ? "1" : "0") + "~" +
                    QByteArray::number(40 - v) + "~" + QByteArray::number((v + 1) / 2) + "~" + QByteArray::number(v / 2) +
                    "~0~~~~~~";
    actions.push_back({QStringLiteral("a vote's counts, 50 a second"),
                       [&feeder, vote] {
                           Feeder *f = feeder.object();
                           QMetaObject::invokeMethod(f, [f, vote] { f->startExtras(vote, 50); });
                       },
                       [&] {
                           const quint64 by = feeder.extrasWrittenBy();
                           return by > 0 && c.core.router.routedCount() >= by && c.core.voteBoard.finalReported();
                       }});
    // The directory's people, all of them ticked and added: one creation request each.
    std::unique_ptr<DirectoryImport> directory;
    actions.push_back({QStringLiteral("import everyone of the directory"),
                       [&directory, &c] {
                           if (directory->confirm()) directory->importTicked(c.core.groups);
                       },
                       always, true, 1, [&] {
                           directory = std::make_unique<DirectoryImport>(c.core.requests, c.core.values, c.core.settings,
                                                                         c.dialogs, c.core.log);
                           QByteArray body;
                           for (int i = 0; i < n; ++i)
                               body += Cp949::encode(QStringLiteral("1|%1|영업부|참석자%1|010%2|오르반타|과장||\r\n")
                                                         .arg(i)
                                                         .arg(i, 8, 10, QLatin1Char('0')));
                           directory->mdUser().load(DirectoryReader::people(body));
                           directory->tickAll();
                       }});

    if (!only.isEmpty())
        std::erase_if(actions, [&only](const Action &a) {
            const QStringList any = only.split(QLatin1Char('|'));
            return std::none_of(any.begin(), any.end(), [&a](const QString &o) { return a.name.contains(o); });
        });
    feeder.call([rate](Feeder &f) { f.startLoad(rate); });
    StallMonitor idle;
    idle.start();
    settle(1000);
    idle.stop();
    fig.idleStallMs = idle.max();

    for (const Action &a : actions) {
        if (a.prepare) a.prepare();
        feeder.call([](Feeder &f) { f.takeRequests(); });
        const quint64 sentBefore = c.core.requests.sentCount();
        const quint64 receivedBefore = feeder.received();
        const int boxesBefore = c.boxCount();
        ActionFigure f;
        f.name = a.name;
        // No blocking call into the feeder's thread while the stall is measured: the
        // window would wait on the feeder's writes and the stall be the benchmark's.
        StallMonitor stall;
        TimedApplication &app = *TimedApplication::instance();
        app.longest = {};
        app.slowest.clear();
        app.events.clear();
        app.keepEvents = true;
        app.recording = true;
        stall.start();
        const auto t0 = Clock::now();
        if (trace)
            std::printf("      %s starts at %.6f s\n", qPrintable(a.name),
                        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        a.run();
        const double callMs = msSince(t0); // the command's own call, before any event
        // A group command goes on in slices after run() returned: done once every
        // slice has run and the bridge's side has read back all it sent.
        const auto sentSoFar = [&] { return c.core.requests.sentCount() - sentBefore; };
        const bool finished = runUntil(
            [&] { return a.done() && c.core.jobs.idle() && feeder.received() - receivedBefore >= sentSoFar(); }, 60000);
        const quint64 sent = sentSoFar();
        f.doneMs = msSince(t0);
        settle(100); // the repaint that follows
        stall.stop();
        app.recording = false;
        app.keepEvents = false;
        f.stallMs = stall.max();
        {
            const auto within = app.eventsWithin(stall.maxFrom(), stall.maxTo());
            double sum = 0;
            for (const auto &e : within) sum += e.ms;
            QStringList parts;
            for (size_t i = 0; i < std::min<size_t>(4, within.size()); ++i)
                parts << QStringLiteral("%1 ms %2 (cpu %3, %4 pages)")
                             .arg(within[i].ms, 0, 'f', 1)
                             .arg(within[i].what)
                             .arg(within[i].cpuMs, 0, 'f', 1)
                             .arg(within[i].minorFaults);
            f.stallMadeOf = QStringLiteral("%1 events, %2 ms: ").arg(within.size()).arg(sum, 0, 'f', 1) +
                            parts.join(QStringLiteral("; "));
            if (trace) {
                auto inTime = within;
                std::sort(inTime.begin(), inTime.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
                for (const auto &e : inTime)
                    std::printf("        +%.2f %.2f ms %s\n",
                                std::chrono::duration<double, std::milli>(e.start - stall.maxFrom()).count(), e.ms,
                                qPrintable(e.what));
                std::printf("        window %.2f ms from %.6f s\n",
                            std::chrono::duration<double, std::milli>(stall.maxTo() - stall.maxFrom()).count(),
                            std::chrono::duration<double>(stall.maxFrom().time_since_epoch()).count());
            }
        }
        f.stallCpuMs = stall.cpuAtMax();
        f.longestEvent = callMs >= app.longest.ms
                             ? QStringLiteral("%1 ms the action's own call").arg(callMs, 0, 'f', 1)
                             : QStringLiteral("%1 ms %2 (cpu %3 ms, %4 new pages, %5 routed, %6 rows)")
                                   .arg(app.longest.ms, 0, 'f', 1)
                                   .arg(app.longest.what)
                                   .arg(app.longest.cpuMs, 0, 'f', 1)
                                   .arg(app.longest.minorFaults)
                                   .arg(app.longest.envelopes)
                                   .arg(app.longest.rows);
        // A keep-alive read back with them counted as one: wait for the rest.
        std::vector<Feeder::Request> got;
        runUntil([&] {
            auto more = feeder.call([](Feeder &fd) { return fd.takeRequests(); });
            got.insert(got.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
            return std::count_if(got.begin(), got.end(), [](const Feeder::Request &r) {
                       return r.command != Wire::Command::KeepAlive;
                   }) >= qsizetype(sent);
        }, 10000);
        f.requests = qsizetype(sent);
        if (!finished) {
            f.ok = false;
            f.why = QStringLiteral("not done within 60 s");
        } else if (a.sendsRequests && sent == 0) {
            f.ok = false;
            f.why = QStringLiteral("no request sent (%1)").arg(c.boxTexts().value(c.boxTexts().size() - 1));
        } else if (a.sendsRequests && !requestsWhole(got, sent, f.why)) {
            f.ok = false;
        } else if (c.boxCount() != boxesBefore + a.questions) {
            f.ok = false;
            f.why = QStringLiteral("a box: %1").arg(c.boxTexts().join(QStringLiteral(" / ")));
        }
        if (!f.ok) fail(f.name + QStringLiteral(": ") + f.why);
        fig.actions.push_back(f);
        settle(300);
    }
    feeder.call([](Feeder &f) { return f.stopLoad(); });
    if (c.core.reporter.reportedCount() != 0) fail(QStringLiteral("%1 errors reported").arg(c.core.reporter.reportedCount()));
    c.core.connection.closeLink();
    TimedApplication::instance()->routedCounter = nullptr;
    TimedApplication::instance()->rowCounter = nullptr;
    return fig;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    bool quick = false;
    bool trace = false;
    std::vector<int> sizes;
    double rate = 2000;
    QString only;
    const bool known = BenchArgs("[--quick] [--sizes A,B] [--rate R] [--only TEXT] [--trace]")
                           .flag("--quick", quick)
                           .flag("--trace", trace)
                           .integers("--sizes", sizes, 1)
                           .real("--rate", rate, 1)
                           .text("--only", only)
                           .parse(argc, argv);
    if (!known) return 2;
    if (sizes.empty()) sizes = quick ? std::vector<int>{2'000} : std::vector<int>{10'000, 100'000};

    std::printf("bench_operator_actions%s: each action on the whole conference while %.0f states change a second\n"
                "(stall: the longest lateness of a 2 ms timer from the action to 100 ms after it was done;\n"
                " goal: a stall under 16 ms at 10,000 rows and under 50 ms at 100,000, done within 1 s)\n",
                quick ? " --quick" : "", rate);
    bool allOk = true;
    for (int n : sizes) {
        const SizeFigures fig = actionsBench(n, rate, only, trace);
        const double stallGoal = n <= 10'000 ? 16 : 50;
        std::printf("\n%d participants (the load alone: longest stall %.1f ms)\n", n, fig.idleStallMs);
        std::printf("  %s %9s %10s %10s %8s  %-6s  %s\n", padded(QStringLiteral("action"), 34).constData(), "requests",
                    "done ms", "stall ms", "its cpu", "goal", "longest piece of work");
        double worstStall = 0, worstDone = 0;
        for (const ActionFigure &a : fig.actions) {
            const bool met = a.stallMs < stallGoal && a.doneMs <= 1000;
            std::printf("  %s %9lld %10.1f %10.1f %8.1f  %-6s  %s%s\n", padded(a.name, 34).constData(), (long long)a.requests,
                        a.doneMs, a.stallMs, a.stallCpuMs, met ? "met" : "MISSED", qPrintable(a.longestEvent),
                        a.ok ? "" : qPrintable(QStringLiteral("  WRONG: ") + a.why));
            if (!only.isEmpty()) std::printf("      the longest stall: %s\n", qPrintable(a.stallMadeOf));
            worstStall = std::max(worstStall, a.stallMs);
            worstDone = std::max(worstDone, a.doneMs);
        }
        if (!fig.ok) std::printf("  FAILED: %s\n", qPrintable(fig.failure));
        allOk = allOk && fig.ok;
        if (fig.ok && !quick && only.isEmpty()) {
            const QByteArray size = n >= 100'000 ? "100k" : n >= 10'000 ? "10k" : QByteArray::number(n);
            reportFigure(("actions." + size + "_worst_stall_ms").constData(), worstStall, "ms", Better::Lower, stallGoal);
            reportFigure(("actions." + size + "_worst_done_ms").constData(), worstDone, "ms", Better::Lower, 1000);
        }
    }
    std::fflush(stdout);
    return allOk ? 0 : 1;
}
