// Live counts of a vote while the conference is busy: every voter's vote brings a
// count message, 50 a second, while 2,000 participant changes a second reach the
// participant table. Each count message is applied to the vote table with its grid
// model and the live chart attached and shown (offscreen), and timed; the same
// messages are applied to a plain array of counts in the same run as the baseline.
// The clock is simulated: the messages and changes are interleaved as they would
// arrive at those rates, without waiting out the real time; the window repaints
// between messages, outside the timed part. Not a test of time: the figures are
// printed, and the run fails only when a count is lost.
//
//   bench_vote           10,000 voters, 400,000 participant changes on 10,000 rows
//   bench_vote --quick   1,000 voters, 40,000 changes on 2,000 rows (smoke check)
#include "BenchSupport.h"
#include "base/Cp949.h"
#include "wire/Commands.h"
#include "wire/FieldList.h"
#include "base/TextUtil.h"
#include "monitor/PartyTable.h"
#include "vote/VoteBoard.h"
#include "vote/ui/VoteChart.h"
#include "vote/ui/VoteGridModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double microsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}


constexpr int kAnswers = 5;
constexpr int kMessagesPerSecond = 50;
constexpr int kChangesPerSecond = 2'000;
constexpr int kChangesPerMessage = kChangesPerSecond / kMessagesPerSecond;

struct Workload
{
    QByteArray config;
    std::vector<QByteArray> counts; // one per voter, cumulative
    std::array<int, 9> last{};      // the counts of the last message
    std::vector<int> changedRow;    // participant changes, kChangesPerMessage per count message
};

Workload makeWorkload(int voters, int participants)
{
    Workload w;
    Rng rng{0x5EED0F0DE5ull};
    w.config = "KV~1~" + QByteArray(Wire::Command::VoteState) +
               Cp949::encode(QStringLiteral("~1~2024년 정기총회 제1호 안건~찬성~반대~기권~보류~재논의"));
    std::array<int, 9> c{};
    w.counts.reserve(size_t(voters));
    for (int v = 0; v < voters; ++v) {
        ++c[rng.below(kAnswers)];
        QByteArray e = "KV~" + QByteArray::number(v + 2) + "~" + QByteArray(Wire::Command::VoteState) +
                       "~2~" + (v + 1 == voters ? "1" : "0") + '~' + QByteArray::number(voters - v - 1);
        for (int i = 0; i < 9; ++i)
            e += '~' + (i < kAnswers ? QByteArray::number(c[size_t(i)]) : QByteArray());
        w.counts.push_back(std::move(e));
    }
    w.last = c;
    w.changedRow.reserve(size_t(voters) * kChangesPerMessage);
    for (int i = 0; i < voters * kChangesPerMessage; ++i)
        w.changedRow.push_back(int(rng.below(quint32(participants))));
    return w;
}

struct CountingObserver : PartyTableObserver
{
    qint64 changes = 0;
    void rowChanged(qsizetype, PartyColumn, PartyColumn) override { ++changes; }
};

void fillParty(PartyTable &party, int participants)
{
    std::vector<PartyTexts> rows(static_cast<size_t>(participants));
    for (int i = 0; i < participants; ++i) {
        rows[size_t(i)].PartyId = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        rows[size_t(i)].PartyName = QStringLiteral("참석자%1").arg(i);
        rows[size_t(i)].ConnectState = QStringLiteral("4");
        rows[size_t(i)].ConStatus = QStringLiteral("듣기");
    }
    party.append(std::move(rows));
}

// One participant's state change, as a state message applies it.
void changeParticipant(PartyTable &party, int row)
{
    const PartyTable::Found r = party.locate(QStringLiteral("P%1").arg(row, 6, 10, QLatin1Char('0')));
    if (!r) return;
    const bool talking = r.row().connectState() == QLatin1String("5");
    PartyState s;
    s.Location = "1";
    s.ConnectState = talking ? "4" : "5";
    party.applyState(r, s);
}

struct Figures
{
    std::vector<double> us; // per count message
    std::vector<double> repaintUs;
    double total = 0;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// a: the counts kept in a plain array, each message parsed the same way.
Figures runPlain(const Workload &w, int participants, std::array<int, 9> &counts)
{
    PartyTable party;
    CountingObserver observer;
    party.setObserver(&observer);
    fillParty(party, participants);
    Figures f;
    f.us.reserve(w.counts.size());
    size_t change = 0;
    for (const QByteArray &e : w.counts) {
        for (int k = 0; k < kChangesPerMessage; ++k)
            changeParticipant(party, w.changedRow[change++]);
        const auto t0 = Clock::now();
        const FieldList fields(e);
        for (int i = 1; i <= 9 && 5 + i < fields.count(); ++i) {
            const QByteArrayView text = fields.trimmedRaw(5 + i);
            if (!text.isEmpty()) counts[size_t(i - 1)] = TextUtil::toInt(text);
        }
        f.us.push_back(microsSince(t0));
    }
    party.setObserver(nullptr);
    return f;
}

// b: the console's vote board with its grid model and chart, shown.
Figures runConsole(const Workload &w, int participants, VoteBoard &board, VoteChart *&chartOut,
                   QWidget &window)
{
    PartyTable party;
    CountingObserver observer;
    party.setObserver(&observer);
    fillParty(party, participants);

    auto *layout = new QHBoxLayout(&window);
    auto *grid = new QTableView(&window);
    auto *model = new VoteGridModel(board.table(), &window);
    grid->setModel(model);
    auto *chart = new VoteChart(board, &window);
    chart->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    layout->addWidget(grid);
    layout->addWidget(chart);
    window.resize(700, 360);
    window.show();
    chartOut = chart;

    board.onVoteMessage(FieldList(w.config));
    QApplication::processEvents();

    Figures f;
    f.us.reserve(w.counts.size());
    f.repaintUs.reserve(w.counts.size());
    size_t change = 0;
    for (const QByteArray &e : w.counts) {
        for (int k = 0; k < kChangesPerMessage; ++k)
            changeParticipant(party, w.changedRow[change++]);
        const auto t0 = Clock::now();
        board.onVoteMessage(FieldList(e));
        f.us.push_back(microsSince(t0));
        const auto t1 = Clock::now();
        QApplication::processEvents();
        f.repaintUs.push_back(microsSince(t1));
    }
    party.setObserver(nullptr);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool quick = false;
    if (!BenchArgs("[--quick]").flag("--quick", quick).parse(argc, argv)) return 2;
    const int voters = quick ? 1'000 : 10'000;
    const int participants = quick ? 2'000 : 10'000;
    const Workload w = makeWorkload(voters, participants);

    std::array<int, 9> plainCounts{};
    const Figures a = runPlain(w, participants, plainCounts);

    VoteBoard board;
    VoteChart *chart = nullptr;
    QWidget window;
    const Figures b = runConsole(w, participants, board, chart, window);

    std::printf(
        "bench_vote%s: %d voters' count messages (%d/s) with %d participant changes (%d/s) on %d rows; "
        "simulated clock\n\n",
        quick ? " --quick" : "", voters, kMessagesPerSecond, voters * kChangesPerMessage, kChangesPerSecond,
        participants);
    std::printf("%-44s %10s %10s %10s %10s\n", "one count message applied", "median us", "p99 us", "max us",
                "total ms");
    auto row = [](const char *name, const std::vector<double> &us) {
        double total = 0;
        for (double x : us)
            total += x;
        std::printf("%-44s %10.2f %10.2f %10.2f %10.2f\n", name, percentile(us, 0.5), percentile(us, 0.99),
                    percentile(us, 1.0), total / 1000);
    };
    row("a  plain array of counts (baseline)", a.us);
    row("b  vote table + grid model + chart", b.us);
    const double ma = std::max(percentile(a.us, 0.5), 0.01), xa = std::max(percentile(a.us, 1.0), 0.01);
    std::printf("%-44s %10.1f %10s %10.1f\n", "b / a", percentile(b.us, 0.5) / ma, "",
                percentile(b.us, 1.0) / xa);
    row("b  repaint between messages (untimed above)", b.repaintUs);

    // No count may be lost: the table, the grid's model and the chart end on the last message.
    bool ok = true;
    QString detail;
    const VoteTable &table = board.table();
    if (table.size() != kAnswers) {
        ok = false;
        detail += QStringLiteral(" rows %1;").arg(table.size());
    }
    for (qsizetype i = 0; i < table.size() && i < kAnswers; ++i) {
        if (table.at(i).ChoiceCount != w.last[size_t(i)]) {
            ok = false;
            detail += QStringLiteral(" answer %1: %2 != %3;")
                          .arg(i + 1)
                          .arg(table.at(i).ChoiceCount)
                          .arg(w.last[size_t(i)]);
        }
    }
    const QList<qreal> shown = chart->values();
    for (int i = 0; i < kAnswers; ++i)
        if (i >= shown.size() || int(shown.at(i)) != w.last[size_t(i)]) {
            ok = false;
            detail += QStringLiteral(" chart bar %1;").arg(i + 1);
        }
    if (board.notVoted() != 0 || board.status() != QStringLiteral("투표가 완료 되었습니다.")) {
        ok = false;
        detail += QStringLiteral(" not-voted %1;").arg(board.notVoted());
    }
    bool plainOk = true;
    for (int i = 0; i < 9; ++i)
        plainOk &= plainCounts[size_t(i)] == w.last[size_t(i)];
    qint64 sum = 0;
    for (int c : w.last)
        sum += c;
    std::printf("\nchecks:\n");
    std::printf("  b counts  %s  last message applied whole: %lld votes in %d answers%s\n",
                ok ? "ok   " : "WRONG", (long long)sum, kAnswers, qPrintable(detail));
    std::printf("  a counts  %s\n", plainOk ? "ok   " : "WRONG");
    // The ratios only when no count was lost: a board that dropped messages would look fast.
    if (ok && plainOk) {
        reportFigure("vote.count_message_vs_plain_median", percentile(b.us, 0.5) / ma, "x", Better::Lower);
        reportFigure("vote.count_message_vs_plain_max", percentile(b.us, 1.0) / xa, "x", Better::Lower);
    }
    return ok && plainOk ? 0 : 1;
}
