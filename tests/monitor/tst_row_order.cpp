// The table's order in blocks against a plain list doing the same: inserts, moves
// and removals at block edges, splits and emptied blocks keep every row's position
// and every position's row.
#include "monitor/RowOrder.h"

#include <QRandomGenerator>
#include <QtTest>

class TstRowOrder : public QObject
{
    Q_OBJECT
private slots:
    void matchesAPlainList_data();
    void matchesAPlainList();
};

void TstRowOrder::matchesAPlainList_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("changes");
    // Rows moved from the front, as a fresh list's leave the run of no state; to the
    // back, as a queue, which wants the room left at its block's front back.
    QTest::addColumn<bool>("fromTheFront");
    QTest::addColumn<bool>("toTheBack");
    QTest::newRow("one block") << 40 << 2000 << false << false;
    QTest::newRow("blocks split and emptied") << 5000 << 20000 << false << false;
    QTest::newRow("moved from the front") << 5000 << 20000 << true << false;
    QTest::newRow("one block as a queue") << 40 << 6000 << true << true;
}

void TstRowOrder::matchesAPlainList()
{
    QFETCH(int, rows);
    QFETCH(int, changes);
    QFETCH(bool, fromTheFront);
    QFETCH(bool, toTheBack);
    QRandomGenerator random(7);
    RowOrder order;
    std::vector<PartyRow *> model;
    auto add = [&](qsizetype pos) {
        auto row = std::make_unique<PartyRow>();
        model.insert(model.begin() + pos, order.insert(pos, std::move(row)));
    };
    for (int i = 0; i < rows; ++i) add(random.bounded(qsizetype(model.size()) + 1));
    auto same = [&] {
        if (order.size() != qsizetype(model.size())) return false;
        qsizetype i = 0;
        bool ok = true;
        order.forEach([&](const PartyRow &r) { ok = ok && &r == model[size_t(i++)]; });
        for (qsizetype p = 0; ok && p < order.size(); ++p)
            ok = order.at(p) == model[size_t(p)] && RowOrder::posOf(*model[size_t(p)]) == p && order.holds(model[size_t(p)]);
        return ok;
    };
    QVERIFY(same());
    for (int c = 0; c < changes; ++c) {
        const int what = toTheBack ? 1 : random.bounded(3); // a queue only moves
        if (what == 0 || model.empty()) {
            add(random.bounded(qsizetype(model.size()) + 1));
        } else if (what == 1) {
            const qsizetype from = fromTheFront ? 0 : random.bounded(qsizetype(model.size()));
            const qsizetype to = toTheBack ? qsizetype(model.size()) - 1 : random.bounded(qsizetype(model.size()));
            PartyRow *row = model[size_t(from)];
            model.erase(model.begin() + from);
            model.insert(model.begin() + to, row);
            order.move(row, to);
        } else {
            // Removals run in streaks, so that whole blocks empty.
            const qsizetype at = random.bounded(qsizetype(model.size()));
            for (int k = 0; k < 600 && at < qsizetype(model.size()); ++k) {
                PartyRow *row = model[size_t(at)];
                model.erase(model.begin() + at);
                const std::unique_ptr<PartyRow> taken = order.take(row);
                QCOMPARE(taken.get(), row);
                QVERIFY(!order.holds(row));
                if (random.bounded(4) == 0) break;
            }
        }
        if (c % 97 == 0) QVERIFY2(same(), qPrintable(QStringLiteral("after change %1").arg(c)));
    }
    QVERIFY(same());
    // A new order of the same rows, as a sort makes it.
    std::vector<std::unique_ptr<PartyRow>> all = order.takeAll();
    QVERIFY(order.empty());
    std::reverse(all.begin(), all.end());
    std::reverse(model.begin(), model.end());
    order.assign(std::move(all));
    QVERIFY(same());
}

QTEST_GUILESS_MAIN(TstRowOrder)
#include "tst_row_order.moc"
