// What the operator sees while working a large conference: the find bar narrowing
// the grid as the operator types, and the conference coming back after the link to
// the bridge blinks. The console is the real one (core and host window on the
// offscreen platform).
//
//   find        a conference of N participants (list pages, details, states) written
//               over loopback by a feeder thread into the console's link; then
//               keystrokes into the find bar ("김", "김민", cleared, "0" ... "010-1",
//               the status "듣기", a backspace, any status, cleared), each timed until
//               the grid's model holds the new rows (and until the grid has repainted),
//               against a plain scan: a loop over the same rows' name, phone, company
//               and id calling QString::contains case-insensitively. Then the same
//               keystrokes, one every 150 ms, while state changes arrive at 2,000/s:
//               the longest stall of the event loop (lateness of a 2 ms timer), beside
//               the load alone on the whole grid and on the narrowed one.
//   reconnect   the console against the simulator in a process of its own, with a
//               conference of M participants; after the first start-up the bridge
//               drops every console (SIGUSR1). Time from the reconnection's attempt
//               start to a table equal to the first start-up's (every row, every
//               state), against the first start-up's own time, each split at the link
//               up, the conference list asked for and the conference view's beginning.
//               The reconnection is started at once with retryNow(), so its 1 s pause
//               is skipped, not subtracted.
//
// Checks (the only reasons to fail): the table holds exactly the conference written;
// after every keystroke the grid shows exactly the rows the plain scan finds; under
// load every envelope written is routed, every row ends in its last state written and
// the grid, still narrowed, shows exactly the rows a plain scan of the final table
// finds; every reconnection succeeds and rebuilds the table row for row.
//
//   bench_operator_view                 find on 10,000 and 100,000 rows, reconnection at 10,000
//   bench_operator_view --quick         find on 2,000 rows, reconnection at 2,000 (smoke check)
//   bench_operator_view --rounds R      keystroke rounds per size (default 5, quick 2); medians reported
//   bench_operator_view --sizes A,B --reconnect-size M --reconnect-rounds R --rate R   other figures
//   bench_operator_view --only find|reconnect
//   bench_operator_view --sim PATH      the simulator to run (default: the one built beside)
#include "BenchSupport.h"
#include "ConferenceFeeder.h"
#include "WindowedConsole.h"
#include "core/ConsoleCore.h"
#include "app/ConsoleWindow.h"
#include "wire/WideText.h"
#include "wire/FrameCodec.h"
#include "wire/Commands.h"
#include "wire/ParticipantListPage.h"
#include "link/BridgeLink.h"
#include "monitor/PartyCodes.h"
#include "monitor/ui/FindBar.h"
#include "monitor/ui/PartyFilterModel.h"
#include "monitor/ui/PartyGridModel.h"
#include "monitor/ui/ConferenceWindow.h"
#include "startup/Settings.h"
#include "startup/StartupSequence.h"
#include "startup/ui/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/prctl.h>
#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#ifndef ORVANTA_SIM_PATH
#define ORVANTA_SIM_PATH ""
#endif

namespace {

using namespace WindowedConsole;
using namespace ConferenceFeed;








// --- the find bar --------------------------------------------------------------------
// What the find bar should hold after a keystroke: the text and the status (-1: any).
struct FindState
{
    QString text;
    int status = -1;
    bool active() const { return !text.trimmed().isEmpty() || status >= 0; }
};

// The plain scan: every row's name, phone, company and id through QString::contains.
// The status is the table's own count of the row (what the find bar compares too);
// the check recomputes it from the row's status text instead.
void plainScan(const PartyTable &t, const FindState &f, bool ownStatus, std::vector<int> &out)
{
    out.clear();
    const QString text = f.text.trimmed();
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const PartyRow &r = t.at(i);
        if (f.status >= 0) {
            const int s = ownStatus ? int(PartyCodes::lineStatus(r.conStatus())) : int(r.statusCounted);
            if (s != f.status) continue;
        }
        if (text.isEmpty() || r.partyName().contains(text, Qt::CaseInsensitive) ||
            r.phone().contains(text, Qt::CaseInsensitive) ||
            r.userDefined().contains(text, Qt::CaseInsensitive) ||
            r.partyId().contains(text, Qt::CaseInsensitive))
            out.push_back(int(i));
    }
}

struct Step
{
    enum class Kind { Type, Backspace, Clear, Status } kind;
    QChar ch;
    int status = -1;
};

QString stepLabel(const Step &s, const FindState &after)
{
    switch (s.kind) {
    case Step::Kind::Type: return QStringLiteral("type '%1' -> \"%2\"").arg(s.ch).arg(after.text);
    case Step::Kind::Backspace: return QStringLiteral("backspace -> \"%1\"").arg(after.text);
    case Step::Kind::Clear: return QStringLiteral("clear");
    case Step::Kind::Status:
        return QStringLiteral("status %1").arg(s.status < 0 ? QStringLiteral("전체")
                                                            : PartyCodes::lineStatusName(PartyCodes::LineStatus(s.status)));
    }
    return {};
}

// "김민", cleared, "010-1", the listeners among them, one character back, any
// status, cleared: narrowing, widening and the way back to the whole conference.
std::vector<Step> keystrokes()
{
    const int listen = int(PartyCodes::LineStatus::Listen);
    std::vector<Step> steps;
    for (QChar c : QStringLiteral("김민")) steps.push_back({Step::Kind::Type, c});
    steps.push_back({Step::Kind::Clear, {}});
    for (QChar c : QStringLiteral("010-1")) steps.push_back({Step::Kind::Type, c});
    steps.push_back({Step::Kind::Status, {}, listen});
    steps.push_back({Step::Kind::Backspace, {}});
    steps.push_back({Step::Kind::Status, {}, -1});
    steps.push_back({Step::Kind::Clear, {}});
    return steps;
}
constexpr size_t kStepsToNarrowest = 9; // the sequence up to "010-1" with "듣기"

void sendKey(QWidget *to, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// One keystroke as the operator makes it; returns when the line edit, the find bar
// and the grid's model have all taken it.
void applyStep(ConferenceWindow &w, const Step &s, FindState &expect)
{
    QLineEdit *edit = w.findBar->text;
    switch (s.kind) {
    case Step::Kind::Type: {
        // Latin letters and digits carry their own key; a Hangul syllable comes as text only.
        const char16_t u = s.ch.unicode();
        const int key = u < 0x80 ? int(QChar(u).toUpper().unicode()) : int(Qt::Key_unknown);
        sendKey(edit, key, QString(s.ch));
        expect.text += s.ch;
        break;
    }
    case Step::Kind::Backspace:
        sendKey(edit, Qt::Key_Backspace, QString());
        expect.text.chop(1);
        break;
    case Step::Kind::Clear:
        edit->selectAll();
        sendKey(edit, Qt::Key_Backspace, QString());
        expect.text.clear();
        break;
    case Step::Kind::Status:
        w.findBar->status->setCurrentIndex(w.findBar->status->findData(s.status));
        expect.status = s.status;
        break;
    }
}

// The grid shows exactly the rows of the scan, in table order, and says how many.
bool gridShows(ConferenceWindow &w, const PartyTable &t, const FindState &expect, const std::vector<int> &rows, QString &why)
{
    const QAbstractItemModel *m = w.partyGrid->model();
    const bool filtered = m == w.filterModel;
    if (w.findBar->text->text() != expect.text) {
        why = QStringLiteral("the find bar holds \"%1\", not \"%2\"").arg(w.findBar->text->text(), expect.text);
        return false;
    }
    if (filtered != expect.active()) {
        why = QStringLiteral("the grid shows the %1 model").arg(filtered ? "filtered" : "whole");
        return false;
    }
    if (m->rowCount() != int(rows.size())) {
        why = QStringLiteral("%1 rows shown, the plain scan finds %2").arg(m->rowCount()).arg(rows.size());
        return false;
    }
    if (filtered)
        for (size_t k = 0; k < rows.size(); ++k)
            if (w.filterModel->mapToSource(w.filterModel->index(int(k), 0)).row() != rows[k]) {
                why = QStringLiteral("row %1 shown is table row %2, the plain scan's is %3")
                          .arg(k)
                          .arg(w.filterModel->mapToSource(w.filterModel->index(int(k), 0)).row())
                          .arg(rows[k]);
                return false;
            }
    const QString shown = QStringLiteral("%1 / %2").arg(rows.size()).arg(t.size());
    if (w.findBar->shown->text() != shown) {
        why = QStringLiteral("the find bar says \"%1\", not \"%2\"").arg(w.findBar->shown->text(), shown);
        return false;
    }
    return true;
}

struct StepFigures
{
    QString label;
    bool active = false;
    qsizetype rows = 0;
    qint64 changes = 0; // row ranges the narrowed grid's model announced removed or inserted
    std::vector<double> model, paint, plain; // ms per round
};

struct FindFigures
{
    int n = 0;
    bool ok = true;
    QString failure;
    double fillMs = 0;
    std::vector<StepFigures> steps;
    double typingConsole = 0, typingPlain = 0, typingPaint = 0; // sums of medians over the filtered keystrokes
    double worstRatio = 0;
    QString worstStep;
    // under load
    double rate = 0, loadSeconds = 0;
    quint64 loadEnvelopes = 0;
    int loadKeystrokes = 0;
    double loadKeyMedian = 0, loadKeyMax = 0;
    double stallAloneMax = 0, stallMax = 0, stallP99 = 0, stallNarrowedMax = 0, stallNarrowedP99 = 0;
    qsizetype stallOver50 = 0;
    double drainMs = 0;
    qsizetype finalRows = 0;
    int reported = 0, boxes = 0;
};

void fail(FindFigures &f, const QString &why)
{
    if (f.ok) f.failure = why;
    f.ok = false;
}

FindFigures findBench(int n, int rounds, double rate, int keyGapMs)
{
    FindFigures fig;
    fig.n = n;
    fig.rate = rate;
    const auto tBuild = Clock::now();
    Conference conf = makeConference(n);
    std::printf("find bar, %d participants: conference built in %.0f ms (%llu envelopes, %.1f MB)\n", n, msSince(tBuild),
                (unsigned long long)conf.fillEnvelopes, double(conf.fill.size()) / 1e6);
    std::fflush(stdout);

    Console c;
    ConferenceWindow &w = *c.window;
    settle(300); // the window's first paint
    FeederHost feeder(conf);
    const quint16 port = feeder.call([](Feeder &f) { return f.listen(); });
    BridgeLink *sock = c.core.connection.createLink(QStringLiteral("127.0.0.1"), port);
    sock->open();
    if (!runUntil([&] { return sock->isConnected() && feeder.call([](Feeder &f) { return f.connected(); }); }, 10000)) {
        fail(fig, QStringLiteral("the console did not connect to the feeder"));
        return fig;
    }

    // The conference arrives as the bridge sends it, and the table fills.
    const PartyTable &t = c.core.table;
    const auto tFill = Clock::now();
    feeder.call([](Feeder &f) { f.sendFill(); });
    qsizetype filledUpTo = 0;
    const bool filled = runUntil([&] {
        if (t.size() != n) return false;
        while (filledUpTo < t.size() && !t.at(filledUpTo).connectState().isEmpty()) ++filledUpTo;
        return filledUpTo == n && c.core.router.routedCount() == feeder.written();
    }, 300000);
    fig.fillMs = msSince(tFill);
    if (!filled) {
        fail(fig, QStringLiteral("the table holds %1 rows, %2 routed of %3 written")
                      .arg(t.size())
                      .arg(c.core.router.routedCount())
                      .arg(feeder.written()));
        return fig;
    }
    settle(300);

    // --- quiet: the keystrokes, timed, against the plain scan of the same text ---------
    w.findBar->open();
    const std::vector<Step> steps = keystrokes();
    fig.steps.resize(steps.size());
    std::vector<int> scan, check;
    scan.reserve(size_t(n));
    // How the narrowed grid's model tells its view: one signal per range of rows.
    qint64 changes = 0;
    QObject counting;
    for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        QObject::connect(w.filterModel, signal, &counting, [&changes] { ++changes; });
    // Round 0 warms up what the first search pays once (case tables, the proxy's
    // mapping, fonts for the label) and is not counted.
    for (int r = 0; r <= rounds && fig.ok; ++r) {
        FindState expect;
        for (size_t i = 0; i < steps.size(); ++i) {
            StepFigures &sf = fig.steps[i];
            changes = 0;
            const auto t0 = Clock::now();
            applyStep(w, steps[i], expect);
            const double model = msSince(t0);
            sf.changes = changes;
            QCoreApplication::sendPostedEvents(); // layout and repaint of the grid and the bar
            const double paint = msSince(t0);

            const auto t1 = Clock::now();
            plainScan(t, expect, false, scan);
            const double plain = msSince(t1);

            plainScan(t, expect, true, check);
            QString why;
            if (check != scan || !gridShows(w, t, expect, check, why)) {
                fail(fig, QStringLiteral("after \"%1\": %2")
                              .arg(stepLabel(steps[i], expect), why.isEmpty() ? QStringLiteral("status counts differ") : why));
                break;
            }
            sf.label = stepLabel(steps[i], expect);
            sf.active = expect.active();
            sf.rows = qsizetype(scan.size());
            if (r > 0) {
                sf.model.push_back(model);
                sf.paint.push_back(paint);
                sf.plain.push_back(plain);
            }
        }
    }
    if (!fig.ok) return fig;
    QObject::disconnect(w.filterModel, nullptr, &counting, nullptr);
    for (const StepFigures &sf : fig.steps) {
        if (!sf.active) continue;
        const double m = median(sf.model), p = median(sf.plain);
        fig.typingConsole += m;
        fig.typingPaint += median(sf.paint);
        fig.typingPlain += p;
        if (p > 0 && m / p > fig.worstRatio) {
            fig.worstRatio = m / p;
            fig.worstStep = sf.label;
        }
    }

    // --- under load: the same keystrokes, one every keyGapMs, while states arrive ------
    StallMonitor alone, typing;
    const quint64 writtenBefore = feeder.written();
    feeder.call([rate](Feeder &f) { f.startLoad(rate); });
    alone.start();
    settle(1000);
    alone.stop();
    typing.start();
    std::vector<double> keyMs;
    FindState expect;
    // Whole rounds, then the way to the narrowest view, which stays while the load goes on.
    const int loadRounds = std::max(1, rounds / 2);
    for (int r = 0; r <= loadRounds && fig.ok; ++r) {
        const size_t last = r == loadRounds ? kStepsToNarrowest : steps.size();
        for (size_t i = 0; i < last; ++i) {
            const auto t0 = Clock::now();
            applyStep(w, steps[i], expect);
            keyMs.push_back(msSince(t0));
            settle(keyGapMs);
        }
    }
    typing.stop();
    // The narrowest view held while the states go on changing: the grid re-checks
    // every changed row against the filter by itself.
    StallMonitor narrowed;
    narrowed.start();
    settle(1000);
    narrowed.stop();
    const quint64 loadSent = feeder.call([](Feeder &f) { return f.stopLoad(); });
    fig.loadSeconds = feeder.call([](Feeder &f) { return f.loadSeconds(); });
    fig.loadEnvelopes = feeder.written() - writtenBefore;
    fig.loadKeystrokes = int(keyMs.size());
    fig.loadKeyMedian = median(keyMs);
    fig.loadKeyMax = keyMs.empty() ? 0 : *std::max_element(keyMs.begin(), keyMs.end());
    fig.stallAloneMax = alone.max();
    fig.stallMax = typing.max();
    fig.stallP99 = typing.percentile(0.99);
    fig.stallOver50 = typing.over(50);
    fig.stallNarrowedMax = narrowed.max();
    fig.stallNarrowedP99 = narrowed.percentile(0.99);

    // Every change routed; every row in its last state; the grid, never re-filtered
    // by hand, shows exactly who a scan of the final table finds.
    const auto tDrain = Clock::now();
    const bool drained = runUntil([&] { return c.core.router.routedCount() == feeder.written(); }, 60000);
    fig.drainMs = msSince(tDrain);
    settle(200);
    if (!drained || loadSent != fig.loadEnvelopes) {
        fail(fig, QStringLiteral("under load %1 routed of %2 written").arg(c.core.router.routedCount()).arg(feeder.written()));
        return fig;
    }
    for (int i = 0; i < n; ++i) {
        const Person &p = conf.people[size_t(i)];
        const PartyRow *row = t.find(QString::fromLatin1(p.id));
        if (!row || row->connectState() != QString::number(conf.state[size_t(i)]) ||
            row->location() != QString::number(conf.location[size_t(i)])) {
            fail(fig, QStringLiteral("%1 is not in its last state written (%2 at %3)")
                          .arg(QString::fromLatin1(p.id))
                          .arg(conf.state[size_t(i)])
                          .arg(conf.location[size_t(i)]));
            return fig;
        }
    }
    plainScan(t, expect, true, check);
    QString why;
    if (!gridShows(w, t, expect, check, why)) fail(fig, QStringLiteral("after the load, narrowed to \"%1\" and 듣기: %2").arg(expect.text, why));
    fig.finalRows = qsizetype(check.size());
    fig.reported = c.core.reporter.reportedCount();
    fig.boxes = c.boxCount();
    if (fig.reported != 0 || fig.boxes != 0)
        fail(fig, QStringLiteral("%1 errors reported, %2 boxes").arg(fig.reported).arg(fig.boxes));
    c.core.connection.closeLink();
    return fig;
}

void printFind(const FindFigures &f, int rounds)
{
    std::printf("\nfind bar on %d rows (table filled over the link in %.0f ms); per keystroke, median of %d rounds\n"
                "(ranges: the signals of rows removed or inserted the narrowed grid's model sent its view in it)\n",
                f.n, f.fillMs, rounds);
    std::printf("  %s %9s %9s %12s %12s %12s %8s\n", padded(QStringLiteral("keystroke"), 30).constData(), "rows",
                "ranges", "model ms", "+repaint ms", "plain ms", "ratio");
    for (const StepFigures &s : f.steps) {
        const double m = median(s.model), p = median(s.plain);
        if (s.active)
            std::printf("  %s %9lld %9lld %12.2f %12.2f %12.2f %7.2fx\n", padded(s.label, 30).constData(),
                        (long long)s.rows, (long long)s.changes, m,
                        median(s.paint), p, p > 0 ? m / p : 0);
        else
            std::printf("  %s %9lld %9lld %12.2f %12.2f %12s %8s\n", padded(s.label, 30).constData(),
                        (long long)s.rows, (long long)s.changes, m,
                        median(s.paint), "-", "-");
    }
    const double ratio = f.typingPlain > 0 ? f.typingConsole / f.typingPlain : 0;
    const double ratioPaint = f.typingPlain > 0 ? f.typingPaint / f.typingPlain : 0;
    std::printf("  narrowing keystrokes together: console %.2f ms, plain scan %.2f ms: %.2fx (with the repaint %.2fx);\n"
                "  worst single keystroke %.2fx (%s); goal within 3x: %s\n",
                f.typingConsole, f.typingPlain, ratio, ratioPaint, f.worstRatio, qPrintable(f.worstStep),
                ratio <= 3 ? "met" : "MISSED");
    std::printf("  under load: %.0f state changes/s for %.1f s (%llu envelopes); %d keystrokes, one every 150 ms:\n"
                "    keystroke to model median %.2f ms, longest %.2f ms\n"
                "    longest stall (2 ms timer): typing under load %.1f ms (p99 %.1f ms, %lld over 50 ms); goal under "
                "50 ms: %s\n"
                "    beside it: load on the whole grid, no typing %.1f ms; load on the narrowed grid, no typing %.1f ms "
                "(p99 %.1f ms)\n"
                "    drained %.0f ms after the load stopped; narrowed grid at the end: %lld rows\n",
                f.rate, f.loadSeconds, (unsigned long long)f.loadEnvelopes, f.loadKeystrokes, f.loadKeyMedian,
                f.loadKeyMax, f.stallMax, f.stallP99, (long long)f.stallOver50, f.stallMax < 50 ? "met" : "MISSED",
                f.stallAloneMax, f.stallNarrowedMax, f.stallNarrowedP99, f.drainMs, (long long)f.finalRows);
    std::fflush(stdout);
}

// --- the reconnection ----------------------------------------------------------------

// When the table first holds the whole conference with every state, after the
// conference view began; checked after every drain slice of the link. The core keeps
// its listeners, so what they touch is shared and outlives this watch safely.
class FillWatch
{
public:
    FillWatch(ConsoleCore &core, qsizetype target) : m_s(std::make_shared<State>(core.table, target))
    {
        std::weak_ptr<State> weak = m_s;
        core.onConferenceViewBegins([weak] {
            if (auto s = weak.lock()) s->viewBegins();
        });
        QObject::connect(&core.connection, &BridgeConnection::drainFinished, &m_context, [s = m_s] { s->check(); });
    }
    void reset() { m_s->reset(); }
    std::optional<Clock::time_point> viewAt() const { return m_s->viewAt; }
    std::optional<Clock::time_point> fullAt() const { return m_s->fullAt; }

private:
    struct State
    {
        State(const PartyTable &t, qsizetype n) : table(t), target(n) {}
        void reset()
        {
            viewAt.reset();
            fullAt.reset();
            upTo = 0;
        }
        void viewBegins()
        {
            reset();
            viewAt = Clock::now();
        }
        void check()
        {
            if (!viewAt || fullAt || table.size() != target) return;
            while (upTo < table.size() && !table.at(upTo).connectState().isEmpty()) ++upTo;
            if (upTo == target) fullAt = Clock::now();
        }
        const PartyTable &table;
        qsizetype target;
        qsizetype upTo = 0;
        std::optional<Clock::time_point> viewAt, fullAt;
    };
    std::shared_ptr<State> m_s;
    QObject m_context;
};

struct RowImage
{
    QString id, name, phone, company, state, location, status;
    bool operator==(const RowImage &) const = default;
};
std::vector<RowImage> image(const PartyTable &t)
{
    std::vector<RowImage> v;
    v.reserve(size_t(t.size()));
    t.forEach([&](const PartyRow &r) {
        v.push_back({r.partyId().toString(), r.partyName().toString(), r.phone().toString(),
                     r.userDefined().toString(), r.connectState().toString(), r.location().toString(),
                     r.conStatus().toString()});
    });
    return v;
}

struct ReconnectFigures
{
    int n = 0;
    bool ok = true;
    QString failure;
    // From the start (the start-up sequence's, or the reconnection's attempt) to
    // the link up, the conference view's beginning and the whole table.
    struct Phases
    {
        double link = 0, list = 0, view = 0, full = 0;
    };
    Phases first;
    std::vector<Phases> again;
    std::vector<double> dropSeenMs;
    double medianFull() const
    {
        std::vector<double> v;
        for (const Phases &p : again) v.push_back(p.full);
        return median(v);
    }
    int reported = 0, boxes = 0;
    QStringList boxTexts;
    int attendanceRecords = 0, attendanceDisconnected = 0;
};

double between(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

ReconnectFigures reconnectBench(int n, int rounds, const QString &simPath)
{
    ReconnectFigures fig;
    fig.n = n;
    auto failWith = [&](const QString &why) {
        if (fig.ok) fig.failure = why;
        fig.ok = false;
    };
    const int timeoutMs = 120000 + n * 2;
    Child sim;
    if (!sim.start(simPath, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"),
                             QStringLiteral("--load"), QString::number(n), QStringLiteral("--key"), kConfKey,
                             QStringLiteral("--passcode"), kPasscode,
                             // the simulator ends by itself should this process be stopped hard
                             QStringLiteral("--duration"), QString::number(600 + (rounds + 1) * timeoutMs / 1000)})) {
        failWith(QStringLiteral("the simulator did not start (%1)").arg(simPath));
        return fig;
    }
    std::printf("reconnection, %d participants: simulator on port %u\n", n, unsigned(sim.port()));
    std::fflush(stdout);

    Console c;
    ConsoleCore &core = c.core;
    settle(300);
    FillWatch watch(core, n);

    // The link's comings and goings. Once the console runs, a drop asks the
    // reconnection to try at once instead of after its pause.
    std::optional<Clock::time_point> linkUp, listAsked, dropSeen, attemptAt;
    int reconnected = 0;
    bool armed = false, retryAsked = false;
    QObject guard;
    QObject::connect(&core.connection, &BridgeConnection::linkStateChanged, &guard, [&](bool up) {
        if (up) {
            linkUp = Clock::now();
            return;
        }
        if (!armed || retryAsked) return;
        retryAsked = true;
        dropSeen = Clock::now();
        QTimer::singleShot(0, &guard, [&] { core.reconnection.retryNow(); });
    });
    QObject::connect(&core.reconnection, &Reconnection::attemptStarted, &guard, [&] { attemptAt = Clock::now(); });
    // The start-up's steps as the header names them: the running conferences are asked for.
    QObject::connect(&core.header, &ConferenceHeader::activityChanged, &guard, [&](const QString &step) {
        if (step == QStringLiteral("진행 중인 회의를 찾는 중…")) listAsked = Clock::now();
    });
    QObject::connect(&core.reconnection, &Reconnection::reconnected, &guard, [&] { ++reconnected; });

    // The first start-up: from the start-up sequence's beginning to the whole table.
    const auto t0 = Clock::now();
    StartupSequence startup = core.startup(QStringLiteral("127.0.0.1"), sim.port());
    const StartupSequence::Outcome outcome = startup.run();
    if (outcome != StartupSequence::Outcome::Running || !linkUp || !listAsked ||
        !runUntil([&] { return watch.fullAt().has_value(); }, timeoutMs)) {
        failWith(QStringLiteral("the first start-up did not bring the whole table (%1 rows)").arg(core.table.size()));
        return fig;
    }
    fig.first = {between(t0, *linkUp), between(t0, *listAsked), between(t0, *watch.viewAt()),
                 between(t0, *watch.fullAt())};
    core.reconnection.arm();
    armed = true;
    settle(500);
    const std::vector<RowImage> before = image(core.table);

    for (int r = 1; r <= rounds && fig.ok; ++r) {
        watch.reset();
        linkUp.reset();
        listAsked.reset();
        dropSeen.reset();
        attemptAt.reset();
        retryAsked = false;
        const auto killAt = Clock::now();
        if (!sim.signal(SIGUSR1)) {
            failWith(QStringLiteral("SIGUSR1 could not be sent"));
            break;
        }
        const bool back = runUntil(
            [&] { return reconnected == r && attemptAt && linkUp && listAsked && watch.viewAt() && watch.fullAt(); }, timeoutMs);
        if (!back) {
            failWith(QStringLiteral("reconnection %1 did not bring the whole table back (%2 rows, reconnected %3 times)")
                         .arg(r)
                         .arg(core.table.size())
                         .arg(reconnected));
            break;
        }
        fig.again.push_back({between(*attemptAt, *linkUp), between(*attemptAt, *listAsked),
                             between(*attemptAt, *watch.viewAt()), between(*attemptAt, *watch.fullAt())});
        fig.dropSeenMs.push_back(between(killAt, *dropSeen));
        const std::vector<RowImage> after = image(core.table);
        if (after != before) {
            size_t k = 0;
            while (k < std::min(after.size(), before.size()) && after[k] == before[k]) ++k;
            failWith(QStringLiteral("after reconnection %1 the table differs from the first at row %2 (%3 rows against %4)")
                         .arg(r)
                         .arg(k)
                         .arg(after.size())
                         .arg(before.size()));
        }
        settle(500);
    }
    // The bridge kept every participant connected throughout (a quiet conference):
    // what the attendance records say about them after the console's reconnections.
    for (const AttendanceRecord &r : core.attendance.records()) {
        ++fig.attendanceRecords;
        if (r.lastDisconnected.isValid()) ++fig.attendanceDisconnected;
    }
    fig.reported = core.reporter.reportedCount();
    // A box on the drop is reported, not failed: what the console tells the operator
    // when the link blinks is its own decision, the table is what is checked here.
    fig.boxes = c.boxCount();
    fig.boxTexts = c.boxTexts();
    core.connection.closeLink();
    return fig;
}

void printReconnect(const ReconnectFigures &f)
{
    std::printf("\nreconnection at %d participants: the bridge drops the link (SIGUSR1), the reconnection is started at\n"
                "once with retryNow() (its 1 s pause is skipped, not subtracted); times from the start of the start-up\n"
                "sequence, or of the reconnection's attempt (attemptStarted)\n", f.n);
    std::printf("  %-40s %10s %12s %12s %14s %16s\n", "", "link up", "list asked", "view begins", "whole table",
                "view to table");
    auto row = [](const char *label, const ReconnectFigures::Phases &p) {
        std::printf("  %-40s %7.1f ms %9.1f ms %9.1f ms %11.1f ms %13.1f ms\n", label, p.link, p.list, p.view, p.full,
                    p.full - p.view);
    };
    row("first start-up", f.first);
    for (size_t i = 0; i < f.again.size(); ++i)
        row(qPrintable(QStringLiteral("reconnection %1 (drop seen after %2 ms)").arg(i + 1).arg(f.dropSeenMs[i], 0, 'f', 1)),
            f.again[i]);
    if (!f.again.empty()) {
        const double m = f.medianFull();
        double worst = 0;
        for (const auto &p : f.again) worst = std::max(worst, p.full);
        std::printf("  reconnection against the first start-up: median %.2fx, slowest %.2fx; goal within 1.5x: %s\n",
                    f.first.full > 0 ? m / f.first.full : 0, f.first.full > 0 ? worst / f.first.full : 0,
                    m <= 1.5 * f.first.full ? "met" : "MISSED");
    }
    std::printf("  errors reported %d, boxes %d%s%s\n", f.reported, f.boxes, f.boxTexts.isEmpty() ? "" : ": ",
                qPrintable(f.boxTexts.join(QStringLiteral(" | "))));
    std::printf("  attendance afterwards: %d of %d records show a last disconnection (the bridge disconnected no one)\n",
                f.attendanceDisconnected, f.attendanceRecords);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    bool quick = false, doFind = true, doReconnect = true;
    std::vector<int> sizes;
    int reconnectSize = 0, rounds = 0, reconnectRounds = 0;
    double rate = 2000;
    QString simPath = QString::fromLocal8Bit(ORVANTA_SIM_PATH);
    const bool known = BenchArgs("[--quick] [--sizes A,B] [--reconnect-size M] [--rounds R] [--reconnect-rounds R] "
                                 "[--rate R] [--only find|reconnect] [--sim PATH]")
                           .flag("--quick", quick)
                           .integers("--sizes", sizes, 1)
                           .integer("--reconnect-size", reconnectSize, 1)
                           .integer("--rounds", rounds, 1)
                           .integer("--reconnect-rounds", reconnectRounds, 1)
                           .real("--rate", rate, 1)
                           .option("--only", 1,
                                   [&](char **v) {
                                       doFind = std::strcmp(v[0], "find") == 0;
                                       doReconnect = std::strcmp(v[0], "reconnect") == 0;
                                       return doFind || doReconnect;
                                   })
                           .text("--sim", simPath)
                           .parse(argc, argv);
    if (!known) return 2;
    if (sizes.empty()) sizes = quick ? std::vector<int>{2'000} : std::vector<int>{10'000, 100'000};
    if (!reconnectSize) reconnectSize = quick ? 2'000 : 10'000;
    if (!rounds) rounds = quick ? 2 : 5;
    if (!reconnectRounds) reconnectRounds = quick ? 1 : 3;
    if (doReconnect && (simPath.isEmpty() || !QFile::exists(simPath))) {
        std::fprintf(stderr, "no simulator at \"%s\"; give one with --sim\n", qPrintable(simPath));
        return 2;
    }
    std::printf("bench_operator_view%s: the console (core and host window on the \"%s\" platform)\n\n",
                quick ? " --quick" : "", qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);

    // The reconnection first, while the heap is the console's alone.
    std::optional<ReconnectFigures> reconnect;
    if (doReconnect) {
        reconnect = reconnectBench(reconnectSize, reconnectRounds, simPath);
        printReconnect(*reconnect);
    }
    std::vector<FindFigures> finds;
    for (int n : sizes) {
        if (!doFind) break;
        finds.push_back(findBench(n, rounds, rate, 150));
        if (finds.back().ok || !finds.back().steps.empty()) printFind(finds.back(), rounds);
    }

    std::printf("\nsummary (ratios measured in this run):\n");
    for (const FindFigures &f : finds)
        std::printf("  find bar, %7d rows: typing %.2fx the plain scan (goal 3x), longest stall under load %.1f ms "
                    "(goal 50 ms)\n",
                    f.n, f.typingPlain > 0 ? f.typingConsole / f.typingPlain : 0, f.stallMax);
    if (reconnect && !reconnect->again.empty())
        std::printf("  reconnection, %5d participants: %.2fx the first start-up (goal 1.5x)\n", reconnect->n,
                    reconnect->first.full > 0 ? reconnect->medianFull() / reconnect->first.full : 0);

    std::printf("\nchecks:\n");
    bool ok = true;
    for (const FindFigures &f : finds) {
        std::printf("  find bar, %7d rows   %s\n", f.n, f.ok ? "ok" : qPrintable(QStringLiteral("WRONG: ") + f.failure));
        ok = ok && f.ok;
    }
    if (reconnect) {
        std::printf("  reconnection, %5d     %s\n", reconnect->n,
                    reconnect->ok ? "ok" : qPrintable(QStringLiteral("WRONG: ") + reconnect->failure));
        ok = ok && reconnect->ok;
    }

    // Figures only from measurements whose checks came out right; the find bar's are
    // named by their size, so a quick run's 2,000 rows never pose as a full run's.
    auto sized = [](const char *stem, int n, const char *tail) {
        return stem + (n % 1000 == 0 ? QByteArray::number(n / 1000) + 'k' : QByteArray::number(n)) + tail;
    };
    std::printf("\n");
    for (const FindFigures &f : finds) {
        if (!f.ok || f.typingPlain <= 0) continue;
        auto name = [&](const char *tail) { return sized("view.find_", f.n, tail); };
        reportFigure(name("_typing_vs_plain").constData(), f.typingConsole / f.typingPlain, "x", Better::Lower,
                     3);
        reportFigure(name("_typing_repaint_vs_plain").constData(), f.typingPaint / f.typingPlain, "x",
                     Better::Lower);
        reportFigure(name("_worst_key_vs_plain").constData(), f.worstRatio, "x", Better::Lower);
        reportFigure(name("_stall_ms").constData(), f.stallMax, "ms", Better::Lower, 50);
    }
    if (reconnect && reconnect->ok && !reconnect->again.empty() && reconnect->first.full > 0) {
        double worst = 0;
        for (const auto &p : reconnect->again) worst = std::max(worst, p.full);
        reportFigure("view.reconnect_vs_first_start", reconnect->medianFull() / reconnect->first.full, "x",
                     Better::Lower, 1.5);
        reportFigure("view.reconnect_slowest_vs_first_start", worst / reconnect->first.full, "x",
                     Better::Lower);
    }
    if (!ok) {
        std::printf("\nFAILED: a count did not come out as expected\n");
        return 1;
    }
    return 0;
}
