// The find bar's narrowed grid follows the participant table change by change: after
// every message, tick and keystroke it shows exactly the rows a plain scan of the
// table accepts, in table order, and rows it does not show cost it no signal.
#include "monitor/AcvWire.h"
#include "support/SessionFixture.h"
#include "monitor/ui/PartyFilterModel.h"
#include "monitor/ui/PartyGridModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QByteArrayList kNames = {"김민준", "이서연", "김하늘", "Kim Ha", "박지민", "KIMBERLY"};

// Differences between what the model shows and a plain scan with the same filter.
QString differences(const PartyFilterModel &model, const PartyTable &table)
{
    std::vector<int> scan;
    for (qsizetype pos = 0; pos < table.size(); ++pos)
        if (model.filter().accepts(table.at(pos))) scan.push_back(int(pos));
    if (model.rowCount() != int(scan.size()))
        return QStringLiteral("%1 rows shown, the scan finds %2").arg(model.rowCount()).arg(scan.size());
    for (int k = 0; k < model.rowCount(); ++k) {
        const QModelIndex source = model.mapToSource(model.index(k, 2));
        if (source.row() != scan[size_t(k)] || source.column() != 2)
            return QStringLiteral("row %1 shows table row %2, the scan's is %3").arg(k).arg(source.row()).arg(scan[size_t(k)]);
        if (model.mapFromSource(source) != model.index(k, 2)) return QStringLiteral("row %1 does not map back").arg(k);
    }
    return {};
}

struct Narrowed
{
    Narrowed()
    {
        using namespace AcvWire;
        QList<Entry> entries;
        for (int i = 0; i < 300; ++i) entries.append({"P" + QByteArray::number(i), kNames[i % kNames.size()]});
        fx.route(list("1", entries));
    }
    QByteArray randomId() { return "P" + QByteArray::number(random.bounded(next)); }

    SessionFixture fx;
    PartyGridModel grid{fx.session.table};
    PartyFilterModel model{fx.session.table};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QRandomGenerator random{11};
    int next = 300; // the next id a participant added gets
};
} // namespace

class TstPartyFilterModel : public QObject
{
    Q_OBJECT
private slots:
    void followsTheTable_data();
    void followsTheTable();
    void typingOnNarrowsAndWidens();
    void aBurstOfMovesIsToldOnceCoveringEveryPlace();
};

void TstPartyFilterModel::followsTheTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status"); // -1 any
    QTest::addColumn<bool>("sorted"); // by line status, so state messages move rows
    using S = PartyCodes::LineStatus;
    QTest::newRow("Korean text, sorted") << "김" << -1 << true;
    QTest::newRow("letters in either case, arrival order") << "kim" << -1 << false;
    QTest::newRow("status alone, sorted") << "" << int(S::Talk) << true;
    QTest::newRow("text and status, sorted") << "민" << int(S::Listen) << true;
}

void TstPartyFilterModel::followsTheTable()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(bool, sorted);
    Narrowed n;
    PartyTable &table = n.fx.session.table;
    if (sorted) table.sortBy(PartyColumn::ConStatus, true);
    PartyFilter filter;
    filter.setText(text);
    if (status >= 0) filter.setStatus(PartyCodes::LineStatus(status));
    n.model.setFilter(filter);
    n.model.setSourceModel(&n.grid);
    QCOMPARE(differences(n.model, table), QString());

    QSignalSpy moved(&n.model, &QAbstractItemModel::rowsMoved), inserted(&n.model, &QAbstractItemModel::rowsInserted),
        removed(&n.model, &QAbstractItemModel::rowsRemoved), changed(&n.model, &QAbstractItemModel::dataChanged);
    const QByteArrayList connectStates = {"1", "2", "4", "5"};
    using namespace AcvWire;
    for (int step = 0; step < 3000; ++step) {
        const QByteArray id = n.randomId();
        const PartyRow *before = table.find(QString::fromLatin1(id));
        const bool shownBefore = before && n.model.mapFromSource(n.grid.index(int(PartyTable::posOf(*before)), 0)).isValid();
        for (QSignalSpy *spy : {&moved, &inserted, &removed, &changed}) spy->clear();
        const int what = n.random.bounded(100);
        if (what < 70) {
            n.fx.route(state(id, "1", connectStates[n.random.bounded(connectStates.size())]));
        } else if (what < 80) {
            n.fx.route(details(id, kNames[n.random.bounded(kNames.size())]));
        } else if (what < 88) {
            n.fx.route(add("P" + QByteArray::number(n.next++), kNames[n.random.bounded(kNames.size())]));
        } else if (what < 96) {
            n.fx.route(del(id));
        } else if (what < 98 && before) {
            table.toggleChk(PartyTable::posOf(*before));
        } else {
            table.setTicks(n.random.bounded(2) == 0);
        }
        const QString why = differences(n.model, table);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(why)));
        // A message about a row the find bar hides, and still hides, leaves it quiet.
        const PartyRow *after = table.find(QString::fromLatin1(id));
        const bool shownAfter = after && n.model.mapFromSource(n.grid.index(int(PartyTable::posOf(*after)), 0)).isValid();
        if (what < 80 && before && after == before && !shownBefore && !shownAfter)
            QVERIFY2(moved.isEmpty() && inserted.isEmpty() && removed.isEmpty() && changed.isEmpty(),
                     qPrintable(QStringLiteral("step %1: a hidden row made the find bar's grid change").arg(step)));
    }
    // A new sort and a fresh list keep it exact too.
    table.sortBy(PartyColumn::PartyName, false);
    QCOMPARE(differences(n.model, table), QString());
    n.fx.route(list("1", {{"P1", "김민준"}, {"Q2", "Kim"}}));
    QCOMPARE(differences(n.model, table), QString());
}

void TstPartyFilterModel::typingOnNarrowsAndWidens()
{
    Narrowed n;
    PartyTable &table = n.fx.session.table;
    for (int i = 0; i < 300; i += 3) n.fx.route(AcvWire::state("P" + QByteArray::number(i), "1", "5"));
    n.model.setSourceModel(&n.grid);
    PartyFilter filter;
    // Typing on, deleting back, a status picked and dropped, letters in the other case.
    for (const auto &[text, status] : std::initializer_list<std::pair<const char *, int>>{
             {"k", -1}, {"ki", -1}, {"kim", -1}, {"kimb", -1}, {"kim", -1}, {"KIM", -1},
             {"KIM", int(PartyCodes::LineStatus::Talk)}, {"KIMB", int(PartyCodes::LineStatus::Talk)},
             {"KIMB", -1}, {"김", -1}, {"김하", -1}, {"", int(PartyCodes::LineStatus::Talk)}, {"x", -1}, {"", -1}}) {
        filter.setText(QString::fromUtf8(text));
        filter.setStatus(status < 0 ? std::nullopt : std::optional(PartyCodes::LineStatus(status)));
        n.model.setFilter(filter);
        QVERIFY2(differences(n.model, table).isEmpty(), text);
    }
}

// A sorted table moves rows thousands of times a second: the grid tells its views once
// a turn, with a range that covers every place a row left or reached; the find bar's
// grid, which follows each move itself, is not told again.
void TstPartyFilterModel::aBurstOfMovesIsToldOnceCoveringEveryPlace()
{
    Narrowed n;
    PartyTable &table = n.fx.session.table;
    table.sortBy(PartyColumn::ConStatus, true);
    PartyFilter filter;
    filter.setText(QStringLiteral("김"));
    n.model.setFilter(filter);
    n.model.setSourceModel(&n.grid);
    QCoreApplication::processEvents();

    QSignalSpy gridChanges(&n.grid, &QAbstractItemModel::dataChanged), shownChanges(&n.model, &QAbstractItemModel::dataChanged);
    int lowest = int(table.size()), highest = -1;
    const QByteArrayList connectStates = {"1", "2", "4", "5"};
    for (int step = 0; step < 60; ++step) {
        const QByteArray id = n.randomId();
        const int from = int(PartyTable::posOf(*table.find(QString::fromLatin1(id))));
        n.fx.route(AcvWire::state(id, "1", connectStates[step % connectStates.size()]));
        const int to = int(PartyTable::posOf(*table.find(QString::fromLatin1(id))));
        if (from != to) {
            lowest = std::min({lowest, from, to});
            highest = std::max({highest, from, to});
        }
    }
    QVERIFY(highest > lowest);
    const auto placesTold = [&] {
        return std::count_if(gridChanges.begin(), gridChanges.end(), [](const QList<QVariant> &args) {
            return args.at(2).value<QList<int>>().contains(PartyGridModel::kPlacesRole);
        });
    };
    QCOMPARE(placesTold(), 0); // not yet: the burst is still running
    const qsizetype shownBefore = shownChanges.size();
    QTRY_COMPARE(placesTold(), 1);
    const QList<QVariant> &told = gridChanges.last();
    QVERIFY(told.at(0).toModelIndex().row() <= lowest);
    QVERIFY(told.at(1).toModelIndex().row() >= highest);
    QCOMPARE(told.at(1).toModelIndex().column(), n.grid.columnCount() - 1);
    QCOMPARE(shownChanges.size(), shownBefore);
    QCOMPARE(differences(n.model, table), QString());
}

QTEST_MAIN(TstPartyFilterModel)
#include "tst_party_filter_model.moc"
