// Reading the directory server's answers into groups and people, and the people
// table's group filter and ticks.
#include "base/Cp949.h"
#include "entry/DirectoryPeople.h"
#include "entry/DirectoryReader.h"

#include <QtTest>

namespace {

QByteArray cp949(const QString &text)
{
    return Cp949::encode(text);
}

// "pin/no/group/name/phone/n1/n2/n3/n4" per person.
QStringList rowsOf(const DirectoryPeople &people)
{
    // Goes through size() and at(), the loaded rows, and not the shown ones, so a group filter
    // does not change the result.
    QStringList out;
    for (qsizetype i = 0; i < people.size(); ++i) {
        const DirectoryPerson &p = people.at(i);
        QStringList cols{QString::number(p.pin_grp), QString::number(p.no_name)};
        // The texts follow the order of PersonText up to Count, so a change to that order changes
        // the expected rows as well.
        for (int t = 0; t < int(PersonText::Count); ++t) cols << people.text(p, PersonText(t));
        out << cols.join('/');
    }
    return out;
}

// Six people in groups 1, 2 and 3, in an order that mixes them.
DirectoryPeople sixPeople()
{
    // By row the groups are 1, 2, 3, 1, 3, 3: group 3 sits at rows 2, 4 and 5, so a shown position
    // differs from its row once the filter is on.
    DirectoryPeople people;
    people.load(DirectoryReader::people(cp949(QStringLiteral("1|1|영업|가|1||||-\n"
                                                             "2|2|기획|나|2||||-\n"
                                                             "3|3|개발|다|3||||-\n"
                                                             "1|4|영업|라|4||||-\n"
                                                             "3|5|개발|마|5||||-\n"
                                                             "3|6|개발|바|6||||-\n"))));
    return people;
}

// One mark per loaded row, x for ticked and a dot for not, including rows the filter hides; that
// makes a change to a hidden tick visible.
QString ticks(const DirectoryPeople &people)
{
    QString out;
    for (qsizetype i = 0; i < people.size(); ++i) out += people.at(i).chk ? 'x' : '.';
    return out;
}

// Counts the resets and keeps each changed range, so a test can tell a rebuilt list from rows that
// only changed their ticks.
struct ResetCounter : DirectoryPeopleObserver
{
    int resets = 0;
    QList<QPair<qsizetype, qsizetype>> changed;
    void endReset() override { ++resets; }
    void shownChanged(qsizetype first, qsizetype last) override { changed << qMakePair(first, last); }
};

} // namespace

class TestDirectoryReading : public QObject
{
    Q_OBJECT
private slots:
    void people_data();
    void people();
    void groups_data();
    void groups();
    void faultsNameTheFirstLine();
    void groupsPastTheCapAreUnreadable();
    void groupFilter();
    void selectAllInvertsShownRows_data();
    void selectAllInvertsShownRows();
    void tickedShownInRowOrder();
};

// Each row gives an answer's bytes, the people expected from it and the number of lines that must
// be counted as unreadable.
void TestDirectoryReading::people_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("faults");
    QTest::newRow("one person") << cp949(QStringLiteral("3|17|영업부|홍길동|010-1234-5678|오르반타|과장|비고|넷째"))
                                << QStringList{QStringLiteral("3/17/영업부/홍길동/010-1234-5678/오르반타/과장/비고/넷째")}
                                << 0;
    QTest::newRow("empty columns stay in place")
        << cp949(QStringLiteral("3|17||홍길동|0101|||비고|"
                                "넷째"))
        << QStringList{QStringLiteral("3/17//홍길동/0101///비고/넷째")} << 0;
    QTest::newRow("empty name and phone") << QByteArray("1|2|g||||||x")
                                          << QStringList{QStringLiteral("1/2/g//////x")} << 0;
    // A quote pair that encloses a whole piece hides the bar inside it. The quotes themselves stay
    // in the text, for double and single quotes alike.
    QTest::newRow("quoted bar stays in its piece")
        << cp949(QStringLiteral("3|17|\"영업|기획\"|홍길동|0101|'a|b'|c|d|e"))
        << QStringList{QStringLiteral("3/17/\"영업|기획\"/홍길동/0101/'a|b'/c/d/e")} << 0;
    // A quote that does not open its piece has no effect on splitting, or a name like O'Neil would
    // swallow the columns up to the next apostrophe.
    QTest::newRow("apostrophes inside a text are letters")
        << QByteArray("3|17|g|O'Neil|0101|it's|b|c|d")
        << QStringList{QStringLiteral("3/17/g/O'Neil/0101/it's/b/c/d")} << 0;
    QTest::newRow("unpaired quote is a letter") << QByteArray("3|17|\"g|n|p|a|b|c|d")
                                                << QStringList{QStringLiteral("3/17/\"g/n/p/a/b/c/d")} << 0;
    // Tabs and control characters at the ends go as well as blanks, which lets the numbers around
    // them be read.
    QTest::newRow("pieces trimmed, numbers too") << QByteArray(" 3 |\t17| g |n\t| p|a |b|c|d \x01")
                                                 << QStringList{QStringLiteral("3/17/g/n/p/a/b/c/d")} << 0;
    QTest::newRow("columns beyond are ignored") << QByteArray("3|17|g|n|p|a|b|c|d|extra|more")
                                                << QStringList{QStringLiteral("3/17/g/n/p/a/b/c/d")} << 0;
    // CR LF, a lone CR and a lone LF each end one line. The first person's last note is a single
    // blank and comes out empty, but the column counts as present.
    QTest::newRow("every line break, the last adds no line")
        << QByteArray("1|1|g|a|p|||| \r\n2|2|g|b|p||||z\r3|3|g|c|p||||z\n4|4|g|d|p||||z\r\n")
        << QStringList{"1/1/g/a/p////", "2/2/g/b/p////z", "3/3/g/c/p////z", "4/4/g/d/p////z"} << 0;
    // Eight bars make nine columns even when the last is empty, so both lines are complete.
    QTest::newRow("a bar at the very end ends an empty last column")
        << QByteArray("3|17|g|n|p|a|b|c|\n4|18|g|n|p|a|b||") << QStringList{"3/17/g/n/p/a/b/c/", "4/18/g/n/p/a/b//"}
        << 0;
    QTest::newRow("a line that is only a bar") << QByteArray("|") << QStringList() << 1;
    // The four faults are the group number x, the line with four columns, the empty line and the
    // person number +. The last line has no line break and is still read.
    QTest::newRow("bad lines skipped, the rest read")
        << QByteArray("1|1|g|a|p||||z\nx|2|g|b|p||||z\n3|3|g|c\n\n4|4|g|d|p||||z\n5|+|g|e|p||||z\n6|6|g|f|p||||z")
        << QStringList{"1/1/g/a/p////z", "4/4/g/d/p////z", "6/6/g/f/p////z"} << 4;
    // Too big for a 32-bit number: the line is refused rather than read with a wrapped value.
    QTest::newRow("number too large") << QByteArray("99999999999|1|g|a|p||||z") << QStringList() << 1;
    // No bytes means no lines, unlike an empty line between others, which counts as a fault.
    QTest::newRow("empty body") << QByteArray() << QStringList() << 0;
    // One character over in each text: 21 become 20 in the group name, 31 become 30 in the name
    // and 61 become 60 in the phone. The first two use characters of two bytes each in CP949.
    QTest::newRow("texts cut to their widths, never half a character")
        << cp949(QString(21, QChar(0xAC00)) + "|" + QString(31, QChar(0xB098)) + "|" + QString(61, 'p'))
               .prepend("1|2|")
               .append("||||z")
        << QStringList{"1/2/" + QString(20, QChar(0xAC00)) + "/" + QString(30, QChar(0xB098)) + "/" +
                       QString(60, 'p') + "////z"}
        << 0;
    // A broken lead byte right before a bar must not swallow it and shift the columns.
    QTest::newRow("not CP949: replacement, columns kept")
        << QByteArray("1|2|\xB0|\xFF\xFF\x80|010|\xC8|n2|n3|\xB0")
        << QStringList{QString("1/2/\uFFFD/") + Cp949::decode("\xFF\xFF\x80") + "/010/\uFFFD/n2/n3/\uFFFD"} << 0;
}

void TestDirectoryReading::people()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, rows);
    QFETCH(int, faults);
    // Not const, because the table takes it over by move below; the fault count is checked before
    // that.
    PeopleRead read = DirectoryReader::people(body);
    QCOMPARE(read.faults.count, faults);
    DirectoryPeople table;
    table.load(std::move(read));
    QCOMPARE(rowsOf(table), rows);
    for (qsizetype i = 0; i < table.size(); ++i) QVERIFY(!table.at(i).chk);
}

void TestDirectoryReading::groups_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<int>("faults");
    QTest::newRow("groups") << cp949(QStringLiteral("1|영업부\r\n2| 기획부 |ignored\r\n")) << QStringList{"1=영업부", "2=기획부"}
                            << 0;
    // The faults are the number x, the line without a bar and the empty line. 4|d| is fine, as
    // what follows the name is ignored.
    QTest::newRow("bad lines skipped") << QByteArray("1|a\nx|b\n3\n\n4|d|") << QStringList{"1=a", "4=d"} << 3;
    // The name is empty after trimming, but the bar is there, so the group counts.
    QTest::newRow("empty name") << QByteArray("7| ") << QStringList{"7="} << 0;
}

void TestDirectoryReading::groups()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, groups);
    QFETCH(int, faults);
    const GroupsRead read = DirectoryReader::groups(body);
    QStringList got;
    for (const DirectoryGroup &g : read.groups) got << QString::number(g.number) + "=" + g.name;
    QCOMPARE(got, groups);
    QCOMPARE(read.faults.count, faults);
}

void TestDirectoryReading::faultsNameTheFirstLine()
{
    const PeopleRead read = DirectoryReader::people(cp949(QStringLiteral("x|1|첫째\ny|2|둘째\n")));
    // Both lines are counted, but only the text of the first is kept.
    QCOMPARE(read.faults.count, 2);
    QCOMPARE(read.faults.first, QStringLiteral("x|1|첫째"));
    // Shown in a box on one line: control characters become blanks.
    const GroupsRead groups = DirectoryReader::groups(QByteArray("1|a\nx\t|\x01"
                                                                 "b\x1b[2J\x7f|c\n"));
    // Each control character turns into one blank: the tab, \x01, \x1b and \x7f give the four
    // blanks here. The literal above is split after \x01 because the b would otherwise be read as
    // another hex digit.
    QCOMPARE(groups.faults.first, QStringLiteral("x | b [2J |c"));
}

void TestDirectoryReading::groupsPastTheCapAreUnreadable()
{
    QByteArray body;
    for (int g = 1; g <= DirectoryReader::kMaxGroups + 3; ++g)
        body += QByteArray::number(g) + "|g" + QByteArray::number(g) + "\r\n";
    const GroupsRead read = DirectoryReader::groups(body);
    QCOMPARE(qsizetype(read.groups.size()), qsizetype(DirectoryReader::kMaxGroups));
    QCOMPARE(read.groups.back().number, DirectoryReader::kMaxGroups);
    QCOMPARE(read.faults.count, 3);
    // The first group over the cap is the first fault, quoted as it stood in the answer although
    // its text is well formed.
    QCOMPARE(read.faults.first, QStringLiteral("%1|g%1").arg(DirectoryReader::kMaxGroups + 1));
    // Bad lines before the cap are named first, and the good ones still fill it.
    const GroupsRead mixed = DirectoryReader::groups("bad\n" + body);
    // An unreadable line does not use up a place under the cap, so the list is still full; the
    // faults become 1 + 3 = 4.
    QCOMPARE(qsizetype(mixed.groups.size()), qsizetype(DirectoryReader::kMaxGroups));
    QCOMPARE(mixed.faults.count, 4);
    QCOMPARE(mixed.faults.first, QStringLiteral("bad"));
}

void TestDirectoryReading::groupFilter()
{
    DirectoryPeople people = sixPeople();
    ResetCounter observer;
    people.setObserver(&observer);
    people.toggleShown(1); // 나, group 2, ticked before the filter
    people.showGroup(3);
    QCOMPARE(people.shownCount(), 3);
    QCOMPARE(people.text(people.shown(0), PersonText::sname), QStringLiteral("다"));
    QCOMPARE(people.text(people.shown(2), PersonText::sname), QStringLiteral("바"));
    // Position 1 among the shown rows 2, 4 and 5 is row 4.
    people.toggleShown(1); // 마
    QCOMPARE(ticks(people), QStringLiteral(".x..x."));
    // The result holds row numbers of the whole table, not shown positions: 4 and not 1.
    QCOMPARE(people.tickedShown(), std::vector<qsizetype>{4}); // group 2's tick is hidden, not imported
    people.showGroup(9);
    QCOMPARE(people.shownCount(), 0);
    // A position past the shown rows must be ignored; the ticks compared after showAll would
    // reveal a stray change.
    people.toggleShown(0); // nothing shown, nothing touched
    people.showAll();
    QCOMPARE(people.shownCount(), 6);
    QCOMPARE(people.tickedShown(), (std::vector<qsizetype>{1, 4}));
    // One reset per filter change: group 3, group 9 and everyone. The two effective or empty
    // toggles in between add none.
    QCOMPARE(observer.resets, 3);
    // A new list keeps the picked group.
    people.showGroup(1);
    // Rows 0 and 2 of the new list are in group 1; were the filter dropped by load, all three
    // would be shown.
    people.load(DirectoryReader::people("1|1|g|a|p||||z\n2|2|g|b|p||||z\n1|3|g|c|p||||z"));
    QCOMPARE(people.shownCount(), 2);
}

void TestDirectoryReading::selectAllInvertsShownRows_data()
{
    QTest::addColumn<int>("group"); // 0: every row
    QTest::addColumn<QList<int>>("tickedFirst");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("after");
    QTest::newRow("once, every row") << 0 << QList<int>{} << 1 << "xxxxxx";
    QTest::newRow("twice leaves every row as it was") << 0 << QList<int>{0, 3} << 2 << "x..x..";
    QTest::newRow("mixed list inverts each") << 0 << QList<int>{0, 3} << 1 << ".xx.xx";
    // Group 3 shows rows 2, 4 and 5. Row 4 was ticked and goes off, 2 and 5 go on, and row 0 keeps
    // its tick because it is hidden.
    QTest::newRow("only the shown group") << 3 << QList<int>{0, 4} << 1 << "x.x..x";
    QTest::newRow("empty group touches nothing") << 9 << QList<int>{1} << 1 << ".x....";
}

void TestDirectoryReading::selectAllInvertsShownRows()
{
    QFETCH(int, group);
    QFETCH(QList<int>, tickedFirst);
    QFETCH(int, presses);
    QFETCH(QString, after);
    DirectoryPeople people = sixPeople();
    // Done before the filter is set, while shown positions and row numbers are still the same.
    for (int row : tickedFirst) people.toggleShown(row);
    if (group) people.showGroup(group);
    ResetCounter observer;
    // Attached only now, so the notices from the preparing ticks and the filter are not counted.
    people.setObserver(&observer);
    for (int i = 0; i < presses; ++i) people.toggleAllShown();
    QCOMPARE(ticks(people), after);
    // One notice per press, over the shown rows only.
    if (people.shownCount() > 0) {
        QCOMPARE(observer.changed.size(), presses);
        // The range is in shown positions: with group 3 it is 0 to 2, although the rows behind it
        // are 2, 4 and 5.
        QCOMPARE(observer.changed.value(0), qMakePair(qsizetype(0), people.shownCount() - 1));
    }
}

void TestDirectoryReading::tickedShownInRowOrder()
{
    DirectoryPeople people = sixPeople();
    // Ticked out of order on purpose; the result must follow the rows and not the order of
    // ticking.
    for (int row : {5, 0, 3}) people.toggleShown(row);
    people.toggleShown(3); // Space on a ticked row unticks it
    QCOMPARE(people.tickedShown(), (std::vector<qsizetype>{0, 5}));
}

QTEST_GUILESS_MAIN(TestDirectoryReading)
#include "tst_directory_reading.moc"
