// The participant table's codes and widths, its order under title clicks, and the
// present count in the header, watched the way the grid sees the table.
#include "AcvWire.h"
#include "WatchedConsole.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyUpdates.h"
#include "support/SessionFixture.h"

#include <QtTest>

using namespace AcvWire;

namespace {

// Adds the user's own actions to the watched console. Each one calls the grid and then settles the
// watcher under a label, just as a caller would expect after a message, so faults can be traced to
// the action that caused them.
struct TableConsole : WatchedConsole
{
    void toggle(const QByteArray &id)
    {
        const PartyRow *row = session.table.find(QString::fromLatin1(id));
        // A failed check leaves only this helper, before the null row is dereferenced; the calling
        // test goes on.
        QVERIFY2(row, id.constData());
        // The grid toggles whichever row is current, so the cursor is moved first. It stays on
        // that row afterwards, which matters to a test that also looks at the current row.
        session.table.setCurrentPos(PartyTable::posOf(*row));
        session.grid.toggleCurrentChk();
        watch.settle("toggle " + QString::fromLatin1(id));
    }
    void click(PartyColumn column)
    {
        session.grid.sortByColumn(column);
        watch.settle(QStringLiteral("title click"));
    }
};

} // namespace

// Registers the enum with Qt's meta-type system, through which the data columns of this type are
// stored and fetched.
Q_DECLARE_METATYPE(PartyColumn)

class TstPartyTable : public QObject
{
    Q_OBJECT
private slots:
    void statusText_data();
    void statusText();
    void categoryLetter_data();
    void categoryLetter();
    void nonNumericCodesAreConversionErrors_data();
    void nonNumericCodesAreConversionErrors();
    void phoneRule_data();
    void phoneRule();
    void storedTextsAreCutToTheirByteWidth_data();
    void storedTextsAreCutToTheirByteWidth();
    void titleClicksAlternateDescendingAndAscending();
    void changesAfterASortTakeTheirPlace_data();
    void changesAfterASortTakeTheirPlace();
    void presentCountFollowsEveryChange();
    void conferenceAttributesLabelCountsWhoIsPresent_data();
    void conferenceAttributesLabelCountsWhoIsPresent();
    void rowsSharingAnIdAnswerWithTheFirstInTableOrder();
    void sortOrdersAsTheTextsCompare();
    void sortedTableKeepsTiesWhereTheyWere_data();
    void sortedTableKeepsTiesWhereTheyWere();
};

// The connect state is read as a number and decides presence: 0, 1 and empty are absent, the other
// codes tried here are present. The location only refines the text for states 3 and 5.
void TstPartyTable::statusText_data()
{
    QTest::addColumn<QString>("connectState");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("present");
    QTest::newRow("0 cut off") << "0" << "1" << "끊김" << false;
    QTest::newRow("empty counts as 0") << "" << "1" << "끊김" << false;
    QTest::newRow("1 ended") << "1" << "1" << "종료" << false;
    QTest::newRow("2 connected") << "2" << "0" << "연결" << true;
    QTest::newRow("3 waiting") << "3" << "1024" << "대기" << true;
    QTest::newRow("3 on hold") << "3" << "1025" << "보류" << true;
    QTest::newRow("3 music") << "3" << "1026" << "뮤직" << true;
    QTest::newRow("3 other place") << "3" << "7" << "" << true;
    // "01024" equals 1024 as a number but not as text, so the status stays empty instead of
    // becoming "대기". Presence does not depend on the location and remains true.
    QTest::newRow("3 place compared as text") << "3" << "01024" << "" << true;
    QTest::newRow("4 listening") << "4" << "1" << "듣기" << true;
    QTest::newRow("5 in the room") << "5" << "1" << "대화" << true;
    QTest::newRow("5 elsewhere") << "5" << "1025" << "OP대화" << true;
    QTest::newRow("5 no place") << "5" << "" << "OP대화" << true;
    // An unknown code is no error: the row counts as present while its status text is empty.
    // Presence therefore can't be derived from whether a status is shown.
    QTest::newRow("9 unknown but present") << "9" << "1" << "" << true;
}

void TstPartyTable::statusText()
{
    QFETCH(QString, connectState);
    QFETCH(QString, location);
    QFETCH(QString, status);
    QFETCH(bool, present);
    QCOMPARE(PartyCodes::statusText(connectState, location), status);
    QCOMPARE(PartyCodes::countsAsPresent(connectState), present);

    // The same through a state message: stored status and the header's count.
    TableConsole c;
    c.feed(conference("10"));
    c.feed(list("1", {{"p1", "김철수"}}));
    // The message takes the location before the connect state, the reverse of statusText. Swapping
    // them would still build a message, but with the wrong meaning.
    c.feed(state("p1", location.toLatin1(), connectState.toLatin1()));
    QCOMPARE(c.session.table.at(0).conStatus(), status);
    // The only row is p1, so the count is either 1 or 0, while the 10 comes from the conference
    // message: "1 / 10 명" for state 2, "0 / 10 명" for state 1.
    QCOMPARE(c.session.header.qtyconf(), QString::number(present ? 1 : 0) + " / 10 명");
    QVERIFY2(c.watch.faults.isEmpty(), qPrintable(c.watch.faults.join('\n')));
}

void TstPartyTable::categoryLetter_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("letter");
    QTest::newRow("0 ordinary") << "0" << "G";
    QTest::newRow("blanks around 0") << " 0 " << "G";
    QTest::newRow("empty counts as 0") << "" << "G";
    QTest::newRow("1 host") << "1" << "H";
    QTest::newRow("2 operator line") << "2" << "O";
    QTest::newRow("7 unclassified") << "7" << "A";
    // A minus sign followed by digits is a valid number, so it yields the letter for unclassified
    // roles. A sign alone fails to convert, as the error cases below show.
    QTest::newRow("negative unclassified") << "-1" << "A";
}

void TstPartyTable::categoryLetter()
{
    QFETCH(QString, role);
    QFETCH(QString, letter);
    QCOMPARE(PartyCodes::categoryLetter(role), letter);
}

void TstPartyTable::nonNumericCodesAreConversionErrors_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("letters") << "x";
    QTest::newRow("decimal point") << "1.5";
    // Blanks around a number are accepted (" 0 " gives "G"), but one between digits is not
    // skipped: "1 2" must fail rather than be read as 12 or 1.
    QTest::newRow("inner blank") << "1 2";
    QTest::newRow("sign alone") << "-";
}

void TstPartyTable::nonNumericCodesAreConversionErrors()
{
    QFETCH(QString, code);
    // The same code goes through both conversions, statusText in the first round and
    // categoryLetter in the second. The location passed to statusText is an ordinary "1", so the
    // error can come only from the code.
    for (int which = 0; which < 2; ++which) {
        try {
            which == 0 ? PartyCodes::statusText(code, u"1") : PartyCodes::categoryLetter(code);
            QFAIL("no error");
        } catch (const ConsoleError &e) {
            QCOMPARE(int(e.kind()), int(ConsoleError::Kind::Conversion));
        }
    }
}

// The steps run in a fixed order: trim, drop one leading dash, drop one leading 031. For "
// -0312345  " that gives "-0312345", then "0312345", then "2345".
void TstPartyTable::phoneRule_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("stored");
    QTest::newRow("dash then 031") << "-0317771234" << "7771234";
    QTest::newRow("031 only") << "0317771234" << "7771234";
    QTest::newRow("trimmed first") << "  -0312345  " << "2345";
    QTest::newRow("031 alone") << "031" << "";
    QTest::newRow("dash alone") << "-" << "";
    // Removing one dash leaves "-0315", which no longer begins with 031, so the prefix stays.
    // Stripping dashes in a loop would give "5" instead.
    QTest::newRow("only one dash") << "--0315" << "-0315";
    QTest::newRow("031 only once") << "031031" << "031";
    QTest::newRow("031 inside") << "02-031-1234" << "02-031-1234";
    QTest::newRow("other area") << "0101234" << "0101234";
}

void TstPartyTable::phoneRule()
{
    QFETCH(QString, phone);
    QFETCH(QString, stored);
    QCOMPARE(PartyCodes::phoneRule(phone), stored);
}

// Widths count a Korean syllable as two bytes, not the three it takes in the UTF-8 given to the
// helpers. A name holds 30 bytes, so 15 syllables fit exactly; key digits hold 50.
void TstPartyTable::storedTextsAreCutToTheirByteWidth_data()
{
    // The name travels in wide text, so any length reaches the table; the key
    // digits grow with every message.
    QTest::addColumn<QByteArrayList>("envelopes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("digits");
    const QString d70 = QString("0123456789").repeated(7);
    QTest::newRow("40 ascii bytes of name") << QByteArrayList{details("p1", QByteArray(40, 'n'))}
                                            << QString(30, 'n') << "";
    QTest::newRow("exactly 30 bytes of Korean")
        << QByteArrayList{details("p1", QString("가").repeated(15).toUtf8())} << QString("가").repeated(15) << "";
    QTest::newRow("20 Korean syllables") << QByteArrayList{details("p1", QString("가").repeated(20).toUtf8())}
                                         << QString("가").repeated(15) << "";
    // "a" and 14 syllables take 1 + 28 = 29 bytes. The next syllable would end at byte 31, so it
    // is dropped whole and one byte of the width stays unused.
    QTest::newRow("cut inside a syllable drops it")
        << QByteArrayList{details("p1", ("a" + QString("가").repeated(20)).toUtf8())}
        << "a" + QString("가").repeated(14) << "";
    QTest::newRow("added with a long name") << QByteArrayList{add("p2", QByteArray(31, 'm'))} << "홍길동" << "";
    QTest::newRow("70 digits at once") << QByteArrayList{dtmf("p1", d70.toLatin1())} << "홍길동" << d70.left(50);
    // The second message is appended to the stored digits and the sum is cut: 30 ones leave room
    // for 20 of the 30 twos. Later digits never push out earlier ones.
    QTest::newRow("first 50 in arrival order")
        << QByteArrayList{dtmf("p1", QByteArray(30, '1')), dtmf("p1", QByteArray(30, '2'))} << "홍길동"
        << QString(30, '1') + QString(20, '2');
}

void TstPartyTable::storedTextsAreCutToTheirByteWidth()
{
    QFETCH(QByteArrayList, envelopes);
    QFETCH(QString, name);
    QFETCH(QString, digits);
    TableConsole c;
    c.feed(list("1", {{"p1", "홍길동"}}));
    for (const QByteArray &e : envelopes) c.feed(e);
    QCOMPARE(c.session.table.at(0).partyName(), name);
    QCOMPARE(c.session.table.at(0).dtmf(), digits);
    // Only the case that adds p2 has a second row. Its 31 letters are cut to 30, while the name
    // checked above shows that p1 was left alone.
    if (c.session.table.size() > 1) QCOMPARE(c.session.table.at(1).partyName(), QString(30, 'm'));
    // Cutting a text that is too long is normal handling and must not be reported as an error.
    QCOMPARE(c.session.reporter.reportedCount(), 0);
}

void TstPartyTable::titleClicksAlternateDescendingAndAscending()
{
    TableConsole c;
    c.feed(list("1", {{"a", "가"}, {"b", "나"}, {"c", "다"}, {"d", "라"}, {"e", "마"}}));
    c.feed(state("a", "1", "2")); // 연결
    c.feed(state("b", "1", "1")); // 종료
    c.feed(state("c", "1", "0")); // 끊김
    c.feed(state("d", "1", "5")); // 대화; e has no status yet
    c.session.table.setCurrentPos(3);

    // The order follows the status texts, not the codes: 종료, 연결, 대화, 끊김, then the empty text of e.
    // Sorting by code would put d, with code 5, first.
    const QStringList descending{"b", "a", "d", "c", "e"};
    c.click(PartyColumn::ConStatus);
    QCOMPARE(c.ids(), descending);
    c.click(PartyColumn::ConStatus);
    QCOMPARE(c.ids(), QStringList({"e", "c", "d", "a", "b"}));
    c.click(PartyColumn::ConStatus);
    QCOMPARE(c.ids(), descending);
    // Another column starts over with descending.
    c.click(PartyColumn::PartyName);
    // Had the direction carried over from the status column, whose last click was descending, this
    // click would have sorted ascending and put "a" first.
    QCOMPARE(c.ids(), QStringList({"e", "d", "c", "b", "a"}));
    // the cursor stays with its participant
    QCOMPARE(c.session.table.current()->partyId(), QStringLiteral("d"));
    QVERIFY2(c.watch.faults.isEmpty(), qPrintable(c.watch.faults.join('\n')));
}

void TstPartyTable::changesAfterASortTakeTheirPlace_data()
{
    QTest::addColumn<PartyColumn>("column");
    QTest::addColumn<int>("clicks");
    const struct
    {
        const char *name;
        PartyColumn column;
    } columns[] = {{"talker", PartyColumn::ynTalk}, {"category", PartyColumn::gbModerator},
                   {"name", PartyColumn::PartyName}, {"phone", PartyColumn::Phone},
                   {"pin", PartyColumn::PIN},       {"status", PartyColumn::ConStatus},
                   {"select", PartyColumn::chk}};
    for (const auto &col : columns) {
        QTest::addRow("%s descending", col.name) << col.column << 1;
        QTest::addRow("%s ascending", col.name) << col.column << 2;
    }
}

void TstPartyTable::changesAfterASortTakeTheirPlace()
{
    QFETCH(PartyColumn, column);
    QFETCH(int, clicks);
    TableConsole c;
    // Checks both the table's order and what the watcher noticed since, naming the step on
    // failure. A failed check returns from the lambda only, so the remaining steps still run.
    auto check = [&](const char *step) {
        const QString order = sortFault(c.session.table);
        QVERIFY2(order.isEmpty(), qPrintable(QString(step) + ": " + order));
        QVERIFY2(c.watch.faults.isEmpty(), qPrintable(QString(step) + ": " + c.watch.faults.join('\n')));
    };

    // The rows get differing texts, codes, talker marks and ticks before the first click, so the
    // sort has something to order in the columns tried. p5 gets neither details nor state and is
    // sorted with what the list gave it.
    c.feed(list("1", {{"p1", "나영"}, {"p2", "가람"}, {"p3", "다솜"}, {"p4", "##관리자"}, {"p5", "마루"}}));
    c.feed(details("p1", "나영", "0312222", "0", "22"));
    c.feed(details("p2", "가람", "0103333", "1", "11"));
    c.feed(details("p3", "다솜", "0201111", "7", "33"));
    c.feed(details("p4", "##관리자", "", "0", ""));
    c.feed(state("p1", "1", "2"));
    c.feed(state("p2", "1024", "3"));
    c.feed(state("p3", "1", "0"));
    c.feed(talkers("p2~1"));
    c.toggle("p3");
    c.session.table.setCurrentPos(2);
    for (int i = 0; i < clicks; ++i) c.click(column);
    check("sorted");

    c.feed(add("p6", "바다"));
    check("added");
    c.feed(details("p1", "하늘", "-0317777", "1", "99"));
    check("details");
    c.feed(details("p5", "아라", "010", "2", "0"));
    check("details of an unsorted-looking row");
    c.feed(state("p4", "1", "5"));
    check("state");
    c.feed(state("p2", "1", "1"));
    check("state again");
    c.feed(talkers("p6~1"));
    check("talker");
    c.feed(talkers("p1~1~p3~1"));
    check("two talker pairs");
    c.toggle("p5");
    check("toggle");
    c.toggle("p3");
    check("toggle back");
    c.feed(dtmf("p6", "12"));
    c.feed(vet("p6"));
    check("digits and vetting");
    c.feed(del("p2"));
    check("removal");
    QList<Entry> many;
    QList<QByteArray> ids;
    for (int i = 0; i < 70; ++i) ids << "m" + QByteArray::number(i);
    // Seventy rows share just two names, 35 each, so a sort by name meets long runs of equal
    // texts, and the later changes land among them.
    for (int i = 0; i < 70; ++i) many << Entry{ids[i], i % 2 ? "홀수" : "짝수"};
    c.feed(list("2", many)); // a long page
    check("long page");
    c.feed(details("m7", "가나다", "0", "1", "5"));
    c.feed(state("m8", "1026", "3"));
    c.feed(talkers("m9~1"));
    c.toggle("m10");
    check("changes among the long page");
    c.feed(talkers("m9~0"));
    check("talker cleared");
    // Page 1 starts a new list and replaces the rows, whereas page 2 above added to them. The size
    // of 3 shows that the old rows are gone, and the check before it that the new ones arrived
    // sorted.
    c.feed(list("1", {{"q1", "다"}, {"q2", "가"}, {"q3", "나"}}));
    check("new list");
    QCOMPARE(c.session.table.size(), 3);
    QCOMPARE(c.session.table.sortColumn(), column); // the order survives the emptying
}

void TstPartyTable::presentCountFollowsEveryChange()
{
    TableConsole c;
    c.feed(conference("10"));
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("0 / 10 명"));
    c.feed(list("1", {{"p1", "가"}, {"p2", "나"}, {"p3", "다"}, {"p4", "라"}, {"p5", "마"}}));
    c.feed(state("p1", "1", "0"));
    c.feed(state("p2", "1", "1"));
    c.feed(state("p3", "1", "2"));
    c.feed(state("p4", "1", "5")); // p5: no state yet
    // Only p3 (code 2) and p4 (code 5) count. p1 and p2 have codes 0 and 1, and p5, without a
    // state, counts like code 0.
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("2 / 10 명"));
    c.feed(state("p3", "1", "1"));
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("1 / 10 명")); // at once
    c.feed(state("p1", "1", "9"));
    // p1 goes from 0 to 9, a code without a status text, and still raises the count from 1 to 2.
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("2 / 10 명"));
    c.feed(del("p4"));
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("1 / 10 명"));
    c.feed(del("p2")); // not present: the count stays
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("1 / 10 명"));
    c.toggle("p1");
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("1 / 10 명"));
    QCOMPARE(c.session.table.presentCount(), 1);
    // The new list drops p1, which was present, and q1 has no state yet. The count must fall with
    // the replaced rows, or it would stay at 1.
    c.feed(list("1", {{"q1", "바"}}));
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("0 / 10 명"));
    c.feed(state("q1", "1", "4"));
    c.feed(del("q1"));
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("0 / 10 명"));
    QVERIFY(c.session.table.isEmpty());
    // The grid is called directly because the toggle helper needs an existing row to move the
    // cursor to.
    c.session.grid.toggleCurrentChk(); // an empty grid: nothing to toggle, no row appears
    QVERIFY(c.session.table.isEmpty());
}

void TstPartyTable::conferenceAttributesLabelCountsWhoIsPresent_data()
{
    // The conference attributes write the real count with the new size at once (a
    // quiet conference may send nothing else for long); every later change keeps it.
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("label");
    // A new participant has no connect state yet, so the count stays at p1 and p2. Only the
    // changes to p3's state and the removal of p1 alter it in this table.
    QTest::newRow("participant added") << add("p9", "새사람") << "2 / 50 명";
    QTest::newRow("details") << details("p3", "다") << "2 / 50 명";
    QTest::newRow("state") << state("p3", "1", "4") << "3 / 50 명";
    QTest::newRow("key digits") << dtmf("p3", "5") << "2 / 50 명";
    QTest::newRow("vetting") << vet("p3") << "2 / 50 명";
    QTest::newRow("talker") << talkers("p1~1") << "2 / 50 명";
    QTest::newRow("removal") << del("p1") << "1 / 50 명";
    QTest::newRow("list page 2") << list("2", {{"p8", "또"}}) << "2 / 50 명";
    // No message stands for a selection, so an empty change tells the test to toggle p2 instead of
    // feeding something.
    QTest::newRow("selection toggled") << QByteArray() << "2 / 50 명";
}

void TstPartyTable::conferenceAttributesLabelCountsWhoIsPresent()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, label);
    TableConsole c;
    c.feed(list("1", {{"p1", "가"}, {"p2", "나"}, {"p3", "다"}}));
    c.feed(state("p1", "1", "2"));
    c.feed(state("p2", "1", "5"));
    c.feed(state("p3", "1", "0"));
    // The conference message comes after the states, so the label must take in rows that are
    // already present; a count restarted here would show 0.
    c.feed(conference("50"));
    QCOMPARE(c.session.header.qtyconf(), QStringLiteral("2 / 50 명"));
    if (change.isEmpty())
        c.toggle("p2");
    else
        c.feed(change);
    QCOMPARE(c.session.header.qtyconf(), label);
}


// A bridge may send one id more than once: a lookup answers with the first such row in
// table order, whatever sorting, moves, additions and removals did to the order.
void TstPartyTable::rowsSharingAnIdAnswerWithTheFirstInTableOrder()
{
    PartyTable t;
    auto row = [](const char *id, const char *name) {
        PartyTexts r;
        r.PartyId = QString::fromUtf8(id);
        r.PartyName = QString::fromUtf8(name);
        return r;
    };
    // The reference answer is a plain scan from the top of the table. The check compares row
    // addresses, not texts, because several rows match the same id and only the first is right;
    // for "gone" both sides are null.
    auto firstInTable = [&t](const QString &id) -> const PartyRow * {
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t.at(i).partyId().compare(id, Qt::CaseInsensitive) == 0) return &t.at(i);
        return nullptr;
    };
    auto check = [&](const char *step) {
        for (const char *id : {"dup", "DUP", "solo", "gone"})
            QVERIFY2(t.find(QString::fromLatin1(id)) == firstInTable(QString::fromLatin1(id)),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step), QLatin1String(id))));
    };
    std::vector<PartyTexts> rows;
    rows.push_back(row("dup", "다"));
    rows.push_back(row("solo", "나"));
    rows.push_back(row("DUP", "가"));
    rows.push_back(row("Dup", "마"));
    t.append(std::move(rows));
    check("arrival order");
    t.sortBy(PartyColumn::PartyName, true);
    check("sorted by name");
    // By name the rows now stand 가 (DUP), 나 (solo), 다 (dup), 마 (Dup), so the lookup must move from
    // the row that arrived first to the one that arrived third.
    QCOMPARE(t.find(QStringLiteral("dup"))->partyName(), QStringLiteral("가"));
    t.append({row("dUp", "각")}); // its sorted place is second, after "가"
    check("added in its sorted place");

    // The pointer is kept across both renames: a row that changes place in the table stays the
    // same object, which the comparison after the second rename relies on.
    const PartyRow *first = t.find(QStringLiteral("dup"));
    const auto rename = [&](const QString &name) {
        t.writeTyped(t.locateShown(first, first->partyId()), {name});
    };
    // "하" sorts after "마", so the row passes the others and "각" becomes the first of the shared
    // id. Renaming it to "가" puts it ahead of "각" again.
    rename(QStringLiteral("하")); // moves past every other row of its id
    check("moved to the end");
    QCOMPARE(t.find(QStringLiteral("dup"))->partyName(), QStringLiteral("각"));
    rename(QStringLiteral("가")); // and back to the front
    check("moved to the front");
    QCOMPARE(t.find(QStringLiteral("dup")), first);

    t.setTalker(QStringLiteral("DUP"), true); // the mark keeps letter case: one row
    int marked = 0;
    t.forEach([&](const PartyRow &r) { marked += r.talking; });
    QCOMPARE(marked, 1);
    check("talker marked");

    t.sortBy(PartyColumn::PartyName, false);
    check("sorted the other way");
    while (t.remove(u"dup")) check("one removed");
    // The loop removes one matching row per call, whatever its letter case, until none is left.
    // All four spellings of dup go, and the order is checked after each.
    QCOMPARE(t.size(), 1);
    QVERIFY(t.find(QStringLiteral("solo")));
}

// The sort reads a packed head of each text first: the order must still be exactly
// that of comparing the texts, both ways, and stable among equal texts.
void TstPartyTable::sortOrdersAsTheTextsCompare()
{
    // The texts share long beginnings, differ only in the last character, or hold a NUL, an empty
    // text or characters at the top of the range. Two occur twice, at 1 and 14 and at 5 and 15, to
    // show whether ties keep their order.
    const QString names[] = {
        QStringLiteral("김민준김민준김민준"), QStringLiteral("김민준김민준김민"), QStringLiteral("김민준김민준김민준가"),
        QStringLiteral("010-1234-5678"), QStringLiteral("010-1234-5679"), QStringLiteral("010-1234"),
        QString(), QStringLiteral("a"), QString(QChar(0)) + QStringLiteral("a"), QStringLiteral("ab") + QChar(0),
        QStringLiteral("ab"), QString(QChar(0xFFFF)), QStringLiteral("😀x"), QStringLiteral("\uFF21"),
        QStringLiteral("김민준김민준김민"), QStringLiteral("010-1234")};
    for (bool ascending : {true, false}) {
        std::vector<size_t> expected(std::size(names));
        std::iota(expected.begin(), expected.end(), size_t(0));
        std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
            const int c = names[a].compare(names[b]);
            // Descending swaps the comparison instead of reversing an ascending result. Reversing
            // would also turn ties around and put p15 before p5, while equal texts must keep
            // arrival order both ways.
            return ascending ? c < 0 : c > 0;
        });
        PartyTable t; // rows in arrival order, so that ties keep it
        std::vector<PartyTexts> rows;
        for (size_t i = 0; i < std::size(names); ++i) {
            PartyTexts r;
            r.PartyId = QStringLiteral("p%1").arg(i);
            r.PartyName = names[i];
            rows.push_back(std::move(r));
        }
        t.append(std::move(rows));
        t.sortBy(PartyColumn::PartyName, ascending);
        QStringList got, want;
        for (size_t k = 0; k < expected.size(); ++k) {
            got << t.at(qsizetype(k)).partyId().toString();
            want << QStringLiteral("p%1").arg(expected[k]);
        }
        QCOMPARE(got, want);
    }
}

void TstPartyTable::sortedTableKeepsTiesWhereTheyWere_data()
{
    QTest::addColumn<PartyColumn>("column");
    QTest::addColumn<int>("clicks");
    // The size of the pool of names. With 8, the first twelve rows already repeat four of them;
    // with 60, they all differ and ties by name become rare.
    QTest::addColumn<int>("names");
    // Columns of few texts (states, roles, ticks), and names few and many, each way.
    for (const auto &[name, column, names] :
         {std::tuple{"status", PartyColumn::ConStatus, 8}, {"category", PartyColumn::gbModerator, 8},
          {"select", PartyColumn::chk, 8}, {"8 names", PartyColumn::PartyName, 8},
          {"60 names", PartyColumn::PartyName, 60}}) {
        QTest::addRow("%s descending", name) << column << 1 << names;
        QTest::addRow("%s ascending", name) << column << 2 << names;
    }
}

// Every change in a sorted table puts the row where a plain list would: a new row
// after the rows of its text, a changed row left alone while it is still in order,
// and otherwise moved after the rows of its new text. Ties keep their order.
void TstPartyTable::sortedTableKeepsTiesWhereTheyWere()
{
    QFETCH(PartyColumn, column);
    QFETCH(int, clicks);
    QFETCH(int, names);
    TableConsole c;
    const PartyTable &t = c.session.table;
    // The seed depends only on the column and the clicks, so a failing step comes back at the same
    // place in each run.
    QRandomGenerator rng(quint32(int(column) * 7 + clicks));
    QStringList order; // the expected table, ids in order
    QHash<QString, QString> keyOf;
    // The key is read from the table after each change, so the model below predicts only where a
    // row stands, not what its text should be.
    const auto keyIn = [&](const QString &id) { return PartyTable::columnText(*t.find(id), column); };
    const auto before = [&](const QString &a, const QString &b) {
        const int cmp = a.compare(b);
        return t.sortAscending() ? cmp < 0 : cmp > 0;
    };
    // Stops at the first row that must come after the new one. Equal texts are not before each
    // other, so they are passed over: ascending, a new 가 among 가 가 나 goes to position 2. Without
    // such a row it goes last.
    const auto placeAfterTies = [&](const QString &id) {
        qsizetype at = order.size();
        for (qsizetype i = 0; i < order.size(); ++i)
            if (before(keyOf[id], keyOf[order[i]])) {
                at = i;
                break;
            }
        order.insert(at, id);
    };
    const auto changed = [&](const QString &id) {
        keyOf[id] = keyIn(id);
        const qsizetype at = order.indexOf(id);
        // Each neighbour is compared only if there is one, and an equal text counts as in order. A
        // row whose new text ties with its neighbour therefore stays put, even if it stands ahead
        // of older ties.
        const bool inOrder = (at == 0 || !before(keyOf[id], keyOf[order[at - 1]])) &&
                             (at == order.size() - 1 || !before(keyOf[order[at + 1]], keyOf[id]));
        if (inOrder) return;
        // The row is taken out before its new place is sought, so it is not compared with itself
        // and the position found is valid for the shortened list.
        order.removeAt(at);
        placeAfterTies(id);
    };
    QByteArrayList nameTexts{"가람", "나영", "다솜", "라온", "마루", "바다", "사랑", "아라"};
    for (int i = int(nameTexts.size()); i < names; ++i) nameTexts << "이름" + QByteArray::number(i);
    QList<Entry> first;
    for (int i = 0; i < 12; ++i) first << Entry{"p" + QByteArray::number(i), nameTexts[i % nameTexts.size()]};
    c.feed(list("1", first));
    for (int i = 0; i < clicks; ++i) c.click(column);
    for (const QString &id : c.ids()) keyOf[id] = keyIn(id);
    // The model starts from the table as sorted by the clicks. This test judges the steps after
    // that, not the first sort.
    order = c.ids();
    int next = 12;
    for (int step = 0; step < 400; ++step) {
        const QByteArray id = order.isEmpty() ? QByteArray() : order[int(rng.bounded(order.size()))].toLatin1();
        // Below four rows the step always adds, so the empty id from an empty table never reaches
        // a branch that uses it. Otherwise one step in ten adds, one removes, four change the
        // state, two the details and two the tick.
        const int what = order.size() < 4 ? 0 : int(rng.bounded(10));
        QString did;
        if (what == 0) {
            const QByteArray added = "p" + QByteArray::number(next++);
            c.feed(add(added, nameTexts[rng.bounded(nameTexts.size())]));
            keyOf[QString::fromLatin1(added)] = keyIn(QString::fromLatin1(added));
            placeAfterTies(QString::fromLatin1(added));
            did = "add " + added;
        } else if (what == 1) {
            c.feed(del(id));
            order.removeOne(QString::fromLatin1(id));
            did = "remove " + id;
        } else if (what <= 5) {
            // None of these locations has a text of its own for state 3, so the status is one of
            // 끊김, 종료, 연결 or empty. Four texts over a dozen or so rows make ties frequent.
            static const QByteArrayList states{"0", "1", "2", "3"}, locations{"0", "1", "2", "5"};
            c.feed(state(id, locations[rng.bounded(locations.size())], states[rng.bounded(states.size())]));
            changed(QString::fromLatin1(id));
            did = "state of " + id;
        } else if (what <= 7) {
            c.feed(details(id, nameTexts[rng.bounded(nameTexts.size())], "010", QByteArray::number(rng.bounded(3)), "1"));
            changed(QString::fromLatin1(id));
            did = "details of " + id;
        } else {
            c.toggle(id);
            changed(QString::fromLatin1(id));
            did = "tick of " + id;
        }
        // The whole order is compared after every step, and the first difference ends the test, so
        // the message names the change that caused it.
        const QString got = c.ids().join(' '), want = order.join(' ');
        QVERIFY2(got == want, qPrintable(QStringLiteral("step %1, %2:\n got  %3\n want %4").arg(step).arg(did, got, want)));
    }
}

QTEST_GUILESS_MAIN(TstPartyTable)
#include "tst_party_table.moc"
