// The stored form of a participant: thirty texts packed in one block, rewritten a few
// at a time, and the index that finds rows by id without regard to letter case.
#include "monitor/PartyIdIndex.h"
#include "monitor/RowOrder.h"
#include "monitor/PartyRow.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using Texts = std::array<QString, kPartyFieldCount>;
using Changes = QList<QPair<int, QString>>;

PartyTexts textsOf(const Texts &t)
{
    PartyTexts p;
    // Every field through its own member, so a wrong entry in the member table shows.
    QString *members[] = {
        &p.PartyId,       &p.Initialized,    &p.PartyName,    &p.Phone,        &p.OperatorId,       &p.UserDefined,
        &p.UserDefined2,  &p.UserDefined3,   &p.UserDefined4, &p.PIN,          &p.DNIS,             &p.ANI,
        &p.BillingField,  &p.BillingType,    &p.isModerator,  &p.HostCtrlLevel, &p.Location,        &p.ConnectState,
        &p.DisconnectReason, &p.BridgeTime,  &p.OperatorTime, &p.ConferenceTime, &p.DataConfId,     &p.ConStatus,
        &p.gbModerator,   &p.ynTalk,         &p.OperHelpReq,  &p.BeingVetted,  &p.AGC,              &p.DTMF};
    static_assert(std::size(members) == kPartyFieldCount);
    for (size_t i = 0; i < t.size(); ++i) *members[i] = t[i];
    return p;
}

QString differences(const PackedTexts &packed, const Texts &want)
{
    QStringList out;
    for (int i = 0; i < kPartyFieldCount; ++i)
        if (packed.text(PartyField(i)) != want[size_t(i)])
            out << QStringLiteral("field %1: \"%2\", not \"%3\"")
                       .arg(i)
                       .arg(packed.text(PartyField(i)).toString(), want[size_t(i)]);
    return out.join(QLatin1String("; "));
}

Texts typicalRow()
{
    Texts t;
    t[size_t(PartyField::PartyId)] = QStringLiteral("P000123");
    t[size_t(PartyField::PartyName)] = QStringLiteral("김민준");
    t[size_t(PartyField::Phone)] = QStringLiteral("0101234567");
    t[size_t(PartyField::Location)] = QStringLiteral("1");
    t[size_t(PartyField::ConnectState)] = QStringLiteral("4");
    t[size_t(PartyField::BridgeTime)] = QStringLiteral("20240101120000");
    t[size_t(PartyField::ConStatus)] = QStringLiteral("듣기");
    t[size_t(PartyField::DTMF)] = QStringLiteral("12#");
    return t;
}

// How a row starts: a few hundred units of text take the block's wider offsets.
enum class Start { Empty, Typical, NearlyFull, Long };
Texts startingRow(Start start)
{
    if (start == Start::Empty) return {};
    Texts t = typicalRow();
    if (start == Start::NearlyFull) t[size_t(PartyField::UserDefined3)] = QString(212, 'f'); // 253 units
    if (start == Start::Long) t[size_t(PartyField::UserDefined2)] = QString(300, 'n');
    return t;
}

} // namespace

class TstPartyRow : public QObject
{
    Q_OBJECT
private slots:
    void writesChangeOnlyTheirFields_data();
    void writesChangeOnlyTheirFields();
    void textsBeyondTheLimitAreCut();
    void idIndexAnswersAsAScanThroughAddsMovesAndRemoves();
};

void TstPartyRow::writesChangeOnlyTheirFields_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<Changes>("changes");
    const int state = int(PartyField::ConnectState), name = int(PartyField::PartyName);
    QTest::newRow("a code of the same length") << Start::Typical << Changes{{state, "5"}};
    QTest::newRow("longer texts than the block has room for")
        << Start::Typical
        << Changes{{name, QString(30, QChar(u'가'))}, {int(PartyField::UserDefined4), QString(60, 'x')}};
    // A longer text first in the message, the room it needs freed by the texts after it.
    QTest::newRow("grown and shrunk within the block's room")
        << Start::Typical
        << Changes{{int(PartyField::Location), "1024"}, {int(PartyField::ConStatus), ""}, {name, "김"},
                   {int(PartyField::ynTalk), "*"}};
    QTest::newRow("shorter and emptied") << Start::Typical << Changes{{name, "김"}, {int(PartyField::Phone), ""}};
    QTest::newRow("the first and the last field")
        << Start::Typical << Changes{{int(PartyField::PartyId), "Q9"}, {int(PartyField::DTMF), "1234567890"}};
    QTest::newRow("one field twice: the last wins") << Start::Typical << Changes{{state, "2"}, {state, "3"}};
    QTest::newRow("every text emptied") << Start::Typical << [] {
        Changes all;
        for (int i = 0; i < kPartyFieldCount; ++i) all.append({i, QString()});
        return all;
    }();
    // A byte holds a text's end up to 255 units into the block; past that, and back.
    // The typical row holds 41 units.
    QTest::newRow("grown to the last unit a byte reaches")
        << Start::Typical << Changes{{int(PartyField::UserDefined3), QString(214, 'x')}};
    QTest::newRow("grown one unit past it")
        << Start::Typical << Changes{{int(PartyField::UserDefined3), QString(215, 'x')}};
    QTest::newRow("a nearly full row grown past it")
        << Start::NearlyFull << Changes{{int(PartyField::Location), "1024"}};
    QTest::newRow("the long text ends last") << Start::Typical << Changes{{int(PartyField::DTMF), QString(260, '9')}};
    QTest::newRow("a long row's texts shrunk") << Start::Long << Changes{{int(PartyField::UserDefined2), "n"}};
    QTest::newRow("a long row's short code changed") << Start::Long << Changes{{state, "5"}, {name, "김민"}};
    QTest::newRow("a row without texts gets its first") << Start::Empty << Changes{{state, "2"}};
    QTest::newRow("characters outside the first plane")
        << Start::Empty << Changes{{name, QStringLiteral("😀가") + QChar(0) + QLatin1Char('b')}};
}

// A write moves texts within the block or builds it anew: every other field must come
// through it unchanged, and a copy made before must keep the old texts.
void TstPartyRow::writesChangeOnlyTheirFields()
{
    QFETCH(Start, start);
    QFETCH(Changes, changes);
    Texts want = startingRow(start);
    PackedTexts packed(textsOf(want));
    QCOMPARE(differences(packed, want), QString());
    const Texts before = want;
    const PackedTexts copy = packed;

    std::vector<QString> values; // the views must outlive the write
    for (const auto &[field, text] : changes) values.push_back(text);
    std::vector<PackedTexts::Change> writes;
    for (size_t i = 0; i < values.size(); ++i) {
        writes.push_back({PartyField(changes[qsizetype(i)].first), values[i]});
        want[size_t(changes[qsizetype(i)].first)] = values[i];
    }
    packed.write(writes);
    QCOMPARE(differences(packed, want), QString());
    QCOMPARE(differences(copy, before), QString());

    // Written back field by field, from views into the row's own block.
    for (int i = 0; i < kPartyFieldCount; ++i) {
        const PackedTexts::Change same{PartyField(i), packed.text(PartyField(i))};
        packed.write({&same, 1});
    }
    QCOMPARE(differences(packed, want), QString());
}

// The table's widths keep a real row to a few hundred units; a longer one is cut where
// the block's offsets end, never written past.
void TstPartyRow::textsBeyondTheLimitAreCut()
{
    Texts t;
    t[size_t(PartyField::PartyName)] = QString(20000, 'a');
    t[size_t(PartyField::Phone)] = QString(20000, 'b');
    t[size_t(PartyField::DTMF)] = QStringLiteral("1");
    PackedTexts packed{textsOf(t)};
    QCOMPARE(packed.text(PartyField::PartyName), t[size_t(PartyField::PartyName)]);
    QCOMPARE(packed.text(PartyField::Phone), QString(PackedTexts::kMaxUnits - 20000, 'b'));
    QCOMPARE(packed.text(PartyField::DTMF), QString());

    const QString shorter(10, 'c');
    const PackedTexts::Change change{PartyField::PartyName, shorter};
    packed.write({&change, 1});
    QCOMPARE(packed.text(PartyField::PartyName), shorter);
    QCOMPARE(packed.text(PartyField::Phone), QString(PackedTexts::kMaxUnits - 20000, 'b')); // as stored
    QCOMPARE(packed.text(PartyField::DTMF), QString());
}

// Open addressing with removal by moving entries back: after any mix of additions,
// removals and renumbering, every id must lead to its rows in table order, exactly as
// a scan of the rows finds them.
void TstPartyRow::idIndexAnswersAsAScanThroughAddsMovesAndRemoves()
{
    QRandomGenerator random(20240611);
    std::vector<QString> ids;
    for (int i = 0; i < 300; ++i) ids.push_back(QStringLiteral("id%1").arg(i));
    ids.push_back(QStringLiteral("ÄBC")); // letters beyond ASCII fold too
    ids.push_back(QStringLiteral("äbc"));
    ids.push_back(QStringLiteral("ID7")); // id7 in other letters, ids hashed four characters at a time
    ids.push_back(QStringLiteral("MixedCase5"));
    ids.push_back(QStringLiteral("mIXEDcASE5"));
    ids.push_back(QStringLiteral("KEY"));
    ids.push_back(QStringLiteral("ÄbcdeF")); // beyond ASCII in a word of four, then a tail
    ids.push_back(QStringLiteral("äBCDEf"));
    ids.push_back(QChar(0x212A) + QStringLiteral("ey")); // the Kelvin sign folds to "k"

    PartyIdIndex index;
    RowOrder rows; // the table's order, as the table keeps it
    auto check = [&](int step) {
        for (const QString &id : ids) {
            std::vector<const PartyRow *> want; // a scan in table order
            rows.forEach([&](const PartyRow &r) {
                if (r.partyId().compare(id, Qt::CaseInsensitive) == 0) want.push_back(&r);
            });
            std::vector<const PartyRow *> got;
            for (const PartyRow *r = index.first(id); r && qsizetype(got.size()) <= rows.size(); r = index.next(r))
                got.push_back(r);
            if (got != want) {
                QFAIL(qPrintable(QStringLiteral("step %1, id %2: %3 rows found, %4 expected")
                                     .arg(step)
                                     .arg(id)
                                     .arg(got.size())
                                     .arg(want.size())));
            }
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const quint32 what = random.bounded(10);
        if (what < 6 || rows.empty()) {
            PartyTexts t;
            t.PartyId = ids[random.bounded(quint32(ids.size()))];
            if (random.bounded(2)) t.PartyId = t.PartyId.toUpper();
            // Added anywhere, as a sorted table places a new row.
            index.add(rows.insert(random.bounded(rows.size() + 1), std::make_unique<PartyRow>(t)));
        } else if (what < 9) {
            PartyRow *row = rows.at(random.bounded(rows.size()));
            index.remove(row);
            rows.take(row);
        } else {
            // A sort: new places for every row, then the index puts each id's rows in order.
            std::vector<std::unique_ptr<PartyRow>> all = rows.takeAll();
            std::shuffle(all.begin(), all.end(), random);
            rows.assign(std::move(all));
            index.reorder();
        }
        if (step % 50 == 0 || step > 2950) check(step);
        if (QTest::currentTestFailed()) return;
    }
    while (!rows.empty()) {
        PartyRow *row = rows.at(rows.size() - 1);
        index.remove(row);
        rows.take(row);
    }
    check(-1);
    index.clear();
    QVERIFY(!index.first(ids.front()));
}

QTEST_GUILESS_MAIN(TstPartyRow)
#include "tst_party_row.moc"
