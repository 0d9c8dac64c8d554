// Conference-view messages as they arrive from the bridge: list pages, details and
// state of one participant, key digits, vetting, talkers, removals and operators.
#include "AcvWire.h"
#include "WatchedConsole.h"
#include "monitor/Operators.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace AcvWire;

namespace {

// Shortcuts shared by the tests below. Each test body builds its own console, so rows, operator
// record and error count start fresh for every data row.
struct ViewConsole : WatchedConsole
{
    // Gives "(none)" when the table has no current row, so a comparison can tell a missing cursor
    // from a row.
    QString currentId() const
    {
        const PartyRow *r = session.table.current();
        return r ? r->partyId().toString() : QStringLiteral("(none)");
    }
    // The id must belong to a row already in the table, because the result of find is dereferenced
    // without a check. With a repeated id the cursor goes to whichever row find returns.
    void setCurrent(const char *id)
    {
        session.table.setCurrentPos(PartyTable::posOf(*session.table.find(QString::fromLatin1(id))));
        watch.settle(QStringLiteral("cursor set"));
    }
    // A running total, not the count for the last message. The tests compare it with absolute
    // numbers, so a feed added before a check can change the number expected there.
    int errors() { return session.reporter.reportedCount(); }
};

// Every field of a row, to show that a failed message touched nothing.
QString rowImage(const PartyRow &r)
{
    QStringList fields;
    // Casts each number below kPartyFieldCount to a PartyField, so a new field is covered here
    // without a change as long as the enum stays contiguous from 0.
    for (int f = 0; f < kPartyFieldCount; ++f) fields << r.text(PartyField(f)).toString();
    // The check mark is a plain member outside the text fields, so it has to be added by hand or a
    // change to it would go unnoticed.
    fields << (r.chk ? "chk" : "-");
    return fields.join('|');
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once per row, so the two names must stay in step.
class TstConfView : public QObject
{
    Q_OBJECT
private slots:
    void listPages_data();
    void listPages();
    void newRowsStartAsTheBridgeNamedThem();
    void detailsMessageFillsTheRow();
    void detailsRepeatedKeepOrAdjustThePhone_data();
    void detailsRepeatedKeepOrAdjustThePhone();
    void operatorLineNameForcesTheOperatorCategory_data();
    void operatorLineNameForcesTheOperatorCategory();
    void stateMessageFillsTheRow();
    void duplicateIdsAndUnknownIds();
    void badFieldsStopTheMessageBeforeTheRow_data();
    void badFieldsStopTheMessageBeforeTheRow();
    void cursorAfterEachMessage_data();
    void cursorAfterEachMessage();
    void cursorOnTheLastRowRemoved();
    void talkerMarks_data();
    void talkerMarks();
    void removalAndTheOperatorRecord_data();
    void removalAndTheOperatorRecord();
    void operatorList();
    void operatorAddAndDelete();
    void operatorLineParticipantUnlocksTheEntries_data();
    void operatorLineParticipantUnlocksTheEntries();
    void findOpidTakesTheFirstOperatorRowInTableOrder();
    void otherCommandsChangeNothing();
};

// Each case first loads page 1 with a and b, then sends one more page. The ids expected afterwards
// show how far that second page got: page number, second integer, emptying on page 1, count, then
// the entries one by one.
void TstConfView::listPages_data()
{
    QTest::addColumn<QByteArrayList>("pages");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("errors");
    const QByteArray first = list("1", {{"a", "가"}, {"b", "나"}});
    QTest::newRow("page 2 adds") << QByteArrayList{first, list("2", {{"c", "다"}})} << QStringList{"a", "b", "c"} << 0;
    QTest::newRow("page 1 again starts over")
        << QByteArrayList{first, list("1", {{"c", "다"}})} << QStringList{"c"} << 0;
    // An empty count reads as zero and is no error, while the page number 1 still clears the
    // table.
    QTest::newRow("page 1 with an empty count empties")
        << QByteArrayList{first, list("1", {}, "")} << QStringList{} << 0;
    QTest::newRow("page 2 with an empty count adds nothing")
        << QByteArrayList{first, list("2", {}, "")} << QStringList{"a", "b"} << 0;
    // The entry c is present in the message, but with a count of -1 the entries are not read.
    QTest::newRow("negative count adds nothing")
        << QByteArrayList{first, list("2", {{"c", "다"}}, "-1")} << QStringList{"a", "b"} << 0;
    // Entries of a page are appended without looking for their id, so a second row with the id "a"
    // appears. Other tests build on such repeated ids.
    QTest::newRow("a known id is added again")
        << QByteArrayList{first, list("2", {{"a", "가"}})} << QStringList{"a", "b", "a"} << 0;
    // The count promises three entries and two are there. c and d are added as they are read, then
    // the missing third raises the single error; nothing is rolled back.
    QTest::newRow("fewer entries than the count: those present stay")
        << QByteArrayList{first, list("2", {{"c", "다"}, {"d", "라"}}, "3")} << QStringList{"a", "b", "c", "d"} << 1;
    QTest::newRow("bad page number empties nothing")
        << QByteArrayList{first, list("x", {{"c", "다"}})} << QStringList{"a", "b"} << 1;
    // Spoils the second integer of a page 1 message. The replacement must match the text that
    // list() builds; without a match the page would be valid and leave only c, failing the case.
    QTest::newRow("bad second integer is read before the emptying")
        << QByteArrayList{first, list("1", {{"c", "다"}}).replace("ACV.PL~1~0~", "ACV.PL~1~y~")}
        << QStringList{"a", "b"} << 1;
    // The counterpart of the case above: the count is read only after page 1 has emptied the
    // table, so a and b are lost although the message fails.
    QTest::newRow("bad count after the emptying")
        << QByteArrayList{first, list("1", {}, "z")} << QStringList{} << 1;
    // The count is 2 and the second entry is appended by hand with a name that is not wide text. c
    // is already stored when d fails, and d gets no row.
    QTest::newRow("bad name stops the page")
        << QByteArrayList{first, list("2", {{"c", "다"}}, "2").append("~d~XYZW")} << QStringList{"a", "b", "c"} << 1;
}

void TstConfView::listPages()
{
    QFETCH(QByteArrayList, pages);
    QFETCH(QStringList, ids);
    QFETCH(int, errors);
    ViewConsole c;
    c.feed(pages);
    QCOMPARE(c.ids(), ids);
    QCOMPARE(c.errors(), errors);
    QVERIFY2(c.watch.faults.isEmpty(), qPrintable(c.watch.faults.join('\n')));
}

void TstConfView::newRowsStartAsTheBridgeNamedThem()
{
    ViewConsole c;
    c.feed({list("1", {{"p1", "홍길동"}}), add("p2", "김영희")});
    // Row 0 came from a list page and row 1 from a single addition; both ways must leave the same
    // starting values.
    for (qsizetype i = 0; i < 2; ++i) {
        const PartyRow &r = c.session.table.at(i);
        QCOMPARE(r.partyName(), i == 0 ? QStringLiteral("홍길동") : QStringLiteral("김영희"));
        // A new row has role code 2 but the letter A. The letter O comes with a details message,
        // so code 2 alone does not mean that the row is an operator's.
        QCOMPARE(r.gbModerator(), QStringLiteral("A"));
        QCOMPARE(r.isModerator(), QStringLiteral("2"));
        QVERIFY(!r.chk);
        QVERIFY(r.connectState().isEmpty() && r.conStatus().isEmpty() && r.phone().isEmpty() &&
                r.ynTalk().isEmpty());
    }
    QVERIFY(!c.session.operators.operatorEntriesEnabled());
}

void TstConfView::detailsMessageFillsTheRow()
{
    ViewConsole c;
    // Loads the row under another name, so that the name check below can pass only if the details
    // message replaced it.
    c.feed(list("1", {{"p1", "옛이름"}}));
    // The id arrives in another letter case and with blanks: the row is still found.
    c.feed(QByteArrayList{"KV", "7", "ACV.P.A", " P1 ", " 1 ", "1", wide("홍길동"), wide(" -0317771234 "), "OP9",
                          wide("영업부"), "4321", "0707", "0101", "BF", "BT", " 1 ", "3"}
               .join('~'));
    const PartyRow &r = c.session.table.at(0);
    // The id stays as it was first stored; the message's " P1 " serves only to find the row.
    QCOMPARE(r.partyId(), QStringLiteral("p1"));
    QCOMPARE(r.initialized(), QStringLiteral("1"));
    QCOMPARE(r.partyName(), QStringLiteral("홍길동"));
    // " -0317771234 " loses its blanks, the hyphen and the leading 031, which leaves 7771234.
    QCOMPARE(r.phone(), QStringLiteral("7771234"));
    QCOMPARE(r.operatorId(), QStringLiteral("OP9"));
    QCOMPARE(r.userDefined(), QStringLiteral("영업부"));
    QCOMPARE(r.pin(), QStringLiteral("4321"));
    QCOMPARE(r.dnis(), QStringLiteral("0707"));
    QCOMPARE(r.ani(), QStringLiteral("0101"));
    QCOMPARE(r.billingField(), QStringLiteral("BF"));
    QCOMPARE(r.billingType(), QStringLiteral("BT"));
    QCOMPARE(r.isModerator(), QStringLiteral("1"));
    // The letter is derived from the role code: 1 gives H here, and the operator category test
    // shows 0 giving G and 2 giving O.
    QCOMPARE(r.gbModerator(), QStringLiteral("H"));
    QCOMPARE(r.hostCtrlLevel(), QStringLiteral("3"));
    QVERIFY(r.connectState().isEmpty()); // details never touch the state fields
    QCOMPARE(c.errors(), 0);
}

// A details message that repeats a stored text is recognised by its bytes; the phone is
// stored adjusted, and bytes equal to the stored phone are adjusted again all the same.
void TstConfView::detailsRepeatedKeepOrAdjustThePhone_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("stored");
    // The stored text is 7771234 by the time 0317771234 comes again, so the message differs from
    // the stored phone and is adjusted to the same result.
    QTest::newRow("the same bytes again") << "0317771234" << "0317771234" << "7771234";
    QTest::newRow("the stored phone itself") << "0317771234" << "7771234" << "7771234";
    // Each message takes off one leading 031: 0310315550000 is stored as 0315550000. The second
    // message equals that stored text byte for byte, yet it is adjusted once more to 5550000.
    // Skipping the adjustment for equal bytes would break this case.
    QTest::newRow("a stored phone that adjusts again") << "0310315550000" << "0315550000" << "5550000";
    QTest::newRow("another phone") << "0317771234" << "7771235" << "7771235";
}

void TstConfView::detailsRepeatedKeepOrAdjustThePhone()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, stored);
    ViewConsole c;
    c.feed(list("1", {{"p1", "옛이름"}}));
    // The two messages differ at most in the phone, so on the second pass the name and the other
    // texts repeat what is already stored and must survive that.
    for (const QString &phone : {first, second})
        c.feed(QByteArrayList{"KV", "7", "ACV.P.A", "p1", "1", "1", wide("홍길동"), wide(phone.toUtf8()), "OP9", wide("영업부"),
                              "4321", "0707", "0101", "BF", "BT", "1", "3"}
                   .join('~'));
    QCOMPARE(c.session.table.at(0).phone(), stored);
    QCOMPARE(c.session.table.at(0).partyName(), QStringLiteral("홍길동"));
    QCOMPARE(c.errors(), 0);
}

// The name "##관리자" overrides whatever role the message carries, including an empty or unreadable
// one. The last two cases show the normal path, where the role code decides the letter.
void TstConfView::operatorLineNameForcesTheOperatorCategory_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("role");
    QTest::addColumn<QString>("isModerator");
    QTest::addColumn<QString>("letter");
    QTest::newRow("operator line, role 0") << QByteArray("##관리자") << QByteArray("0") << "2" << "O";
    QTest::newRow("operator line, role 1") << QByteArray("##관리자") << QByteArray("1") << "2" << "O";
    QTest::newRow("operator line, no role") << QByteArray("##관리자") << QByteArray("") << "2" << "O";
    QTest::newRow("operator line, bad role") << QByteArray("##관리자") << QByteArray("x") << "2" << "O";
    // Without the two leading # signs the name is an ordinary one, so role 0 stays 0 and gives G.
    QTest::newRow("similar name keeps its role") << QByteArray("관리자") << QByteArray("0") << "0" << "G";
    QTest::newRow("ordinary name, role 2") << QByteArray("홍길동") << QByteArray("2") << "2" << "O";
}

void TstConfView::operatorLineNameForcesTheOperatorCategory()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, role);
    QFETCH(QString, isModerator);
    QFETCH(QString, letter);
    ViewConsole c;
    // The row is first listed under an ordinary name, so the operator category can come only from
    // the details message.
    c.feed({list("1", {{"p1", "홍길동"}}), details("p1", name, "", role)});
    QCOMPARE(c.session.table.at(0).isModerator(), isModerator);
    QCOMPARE(c.session.table.at(0).gbModerator(), letter);
    QCOMPARE(c.errors(), 0); // the forced code replaces the bad one before it is read
}

void TstConfView::stateMessageFillsTheRow()
{
    ViewConsole c;
    c.feed(list("1", {{"p1", "홍길동"}, {"p2", "김영희"}}));
    // The same command as the details message, told apart by the field after the id: 1 there, 0
    // here. The id again comes in another letter case.
    c.feed(QByteArrayList{"KV", "7", "ACV.P.A", "P2", "0", " 1025 ", " 3 ", "4", "1", wide("메모1"), wide("메모2"),
                          wide("메모3"), "1", "DC9"}
               .join('~'));
    const PartyRow &r = c.session.table.at(1);
    QCOMPARE(r.location(), QStringLiteral("1025"));
    QCOMPARE(r.connectState(), QStringLiteral("3"));
    // Not sent by the bridge: the text is derived from connect state 3, just as state 2 gives "연결"
    // in a later test.
    QCOMPARE(r.conStatus(), QStringLiteral("보류"));
    QCOMPARE(r.disconnectReason(), QStringLiteral("4"));
    QCOMPARE(r.operHelpReq(), QStringLiteral("1"));
    QCOMPARE(r.userDefined2(), QStringLiteral("메모1"));
    QCOMPARE(r.userDefined3(), QStringLiteral("메모2"));
    QCOMPARE(r.userDefined4(), QStringLiteral("메모3"));
    QCOMPARE(r.beingVetted(), QStringLiteral("1"));
    QCOMPARE(r.dataConfId(), QStringLiteral("DC9"));
    // The nine values after the 0 are accounted for by the fields checked above, so these four
    // must still be blank.
    QVERIFY(r.bridgeTime().isEmpty() && r.operatorTime().isEmpty() && r.conferenceTime().isEmpty() &&
            r.agc().isEmpty());
    QCOMPARE(r.partyName(), QStringLiteral("김영희")); // a state never touches the details
    QVERIFY(c.session.table.at(0).connectState().isEmpty());
}

void TstConfView::duplicateIdsAndUnknownIds()
{
    ViewConsole c;
    // The table now holds d, x, d at positions 0, 1 and 2. The different names tell the two d rows
    // apart.
    c.feed({list("1", {{"d", "첫째"}, {"x", "가운데"}}), add("d", "둘째")});
    const QString before = rowImage(c.session.table.at(2));
    c.feed({details("d", "바뀜", "", "1"), state("d", "1", "2"), dtmf("d", "7"), vet("d")});
    QCOMPARE(c.session.table.at(0).partyName(), QStringLiteral("바뀜"));
    QCOMPARE(c.session.table.at(0).connectState(), QStringLiteral("2"));
    QCOMPARE(c.session.table.at(0).dtmf(), QStringLiteral("7"));
    QCOMPARE(rowImage(c.session.table.at(2)), before); // only the first of the two changes

    QStringList images;
    c.session.table.forEach([&](const PartyRow &r) { images << rowImage(r); });
    // Messages for an id without a row are dropped silently. Comparing the images of all rows also
    // catches an added or removed row, and the error count must stay at 0.
    c.feed({details("zz", "없음"), state("zz", "1", "2"), dtmf("zz", "1"), vet("zz"), del("zz")});
    QStringList after;
    c.session.table.forEach([&](const PartyRow &r) { after << rowImage(r); });
    QCOMPARE(after, images);
    QCOMPARE(c.errors(), 0);
}

// Two captions are expected: "변환 에러" when a field is present but cannot be converted, "계산 에러" when
// the message ends before a field it needs.
void TstConfView::badFieldsStopTheMessageBeforeTheRow_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("caption");
    QTest::newRow("role code not a number") << details("p1", "새이름", "0101", "x") << "변환 에러";
    QTest::newRow("role code with a point") << details("p1", "새이름", "0101", "1.0") << "변환 에러";
    QTest::newRow("line state not a number") << state("p1", "1", "2x") << "변환 에러";
    // Puts an unreadable text in place of a note. It relies on ~0~0~~ occurring in what state()
    // builds; otherwise the message would be valid, set state 5 and fail the case.
    QTest::newRow("note not wide text") << state("p1", "1", "5").replace("~0~0~~", "~0~0~QQQQ~") << "변환 에러";
    QTest::newRow("details cut short") << details("p1", "새이름").chopped(4) << "계산 에러";
    QTest::newRow("state cut short") << QByteArray("KV~7~ACV.P.A~p1~2~1~5") << "계산 에러";
}

void TstConfView::badFieldsStopTheMessageBeforeTheRow()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, caption);
    ViewConsole c;
    // Gives p1 real details and a real state first, so that a partly applied message would visibly
    // overwrite something.
    c.feed({list("1", {{"p1", "홍길동"}, {"p2", "김영희"}}), details("p1", "홍길동", "0102", "1", "77"),
            state("p1", "1025", "3")});
    // The failing messages concern p1, so the cursor is put on p2, where an unwanted jump to p1
    // would show.
    c.setCurrent("p2");
    const QString before = rowImage(c.session.table.at(0));
    const QString label = c.session.header.qtyconf();
    c.feed(message);
    QCOMPARE(rowImage(c.session.table.at(0)), before);
    QCOMPARE(c.session.header.qtyconf(), label);
    QCOMPARE(c.currentId(), QStringLiteral("p2"));
    QCOMPARE(c.errors(), 1);
    QVERIFY2(c.session.reporter.lastMessages().last().startsWith(caption), qPrintable(c.session.reporter.lastMessages().last()));
    // The next message is handled as usual.
    c.feed(state("p1", "1", "2"));
    QCOMPARE(c.session.table.at(0).conStatus(), QStringLiteral("연결"));
}

void TstConfView::cursorAfterEachMessage_data()
{
    // Messages from the bridge never move the operator's cursor (on "a"), except
    // the removal of its own row, which leaves it on the neighbour.
    QTest::addColumn<QByteArrayList>("messages");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("attention"); // the participant brought into view, if any
    // The id is sent as "C" but attention is reported with the stored "c". The row is brought to
    // the operator's notice while the cursor stays on a.
    QTest::newRow("key digits") << QByteArrayList{dtmf("C", "12")} << "a" << "c";
    QTest::newRow("vetting") << QByteArrayList{vet("c")} << "a" << "c";
    QTest::newRow("details") << QByteArrayList{details("c", "다")} << "a" << "";
    QTest::newRow("state") << QByteArrayList{state("c", "1", "2")} << "a" << "";
    QTest::newRow("addition") << QByteArrayList{add("e", "마")} << "a" << "";
    QTest::newRow("talker") << QByteArrayList{talkers("c~1")} << "a" << "";
    QTest::newRow("list page 2") << QByteArrayList{list("2", {{"e", "마"}})} << "a" << "";
    QTest::newRow("removal elsewhere") << QByteArrayList{del("c")} << "a" << "";
    QTest::newRow("removal of the current row: the next") << QByteArrayList{del("a")} << "b" << "";
    QTest::newRow("removal by another letter case") << QByteArrayList{del("A")} << "b" << "";
    QTest::newRow("removal of an unknown id") << QByteArrayList{del("zz")} << "a" << "";
    QTest::newRow("key digits for an unknown id") << QByteArrayList{dtmf("zz", "1")} << "a" << "";
    // The cursor passes from a to b, c and d as each current row goes, and the last removal leaves
    // no current row.
    QTest::newRow("removing every row") << QByteArrayList{del("a"), del("b"), del("c"), del("d")} << "(none)" << "";
    QTest::newRow("digits, then a state elsewhere") << QByteArrayList{dtmf("c", "1"), state("a", "1", "2")} << "a"
                                                    << "c";
}

// Removing the current row normally moves the cursor to the next one; the last row has no next, so
// this end of the table needs its own check.
void TstConfView::cursorOnTheLastRowRemoved()
{
    ViewConsole c;
    c.feed(list("1", {{"a", "가"}, {"b", "나"}, {"c", "다"}}));
    c.setCurrent("c");
    c.feed(del("c"));
    QCOMPARE(c.currentId(), QStringLiteral("b")); // the one before, at the end of the table
}

void TstConfView::cursorAfterEachMessage()
{
    QFETCH(QByteArrayList, messages);
    QFETCH(QString, current);
    QFETCH(QString, attention);
    ViewConsole c;
    c.feed(list("1", {{"a", "가"}, {"b", "나"}, {"c", "다"}, {"d", "라"}}));
    // No test code set this cursor: loading the first page puts it on the first row, and the cases
    // rely on that.
    QCOMPARE(c.currentId(), QStringLiteral("a"));
    c.feed(messages);
    QCOMPARE(c.currentId(), current);
    // Joined with commas, so a second notice for the same row would read "c,c" and fail; an empty
    // text means no notice at all.
    QCOMPARE(c.watch.attentionIds.join(','), attention);
    QVERIFY2(c.watch.faults.isEmpty(), qPrintable(c.watch.faults.join('\n')));
}

// c is already marked as talking before each case. A message with pairs replaces the marks, and
// its last pair alone decides the outcome.
void TstConfView::talkerMarks_data()
{
    QTest::addColumn<QByteArray>("pairs");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("the last pair counts") << QByteArray("a~1~b~1") << QStringList{"b"};
    QTest::newRow("a last pair not talking clears") << QByteArray("a~1~b~0") << QStringList{};
    // A message without pairs is not taken as "nobody talks": the old mark on c stays.
    QTest::newRow("no pairs change nothing") << QByteArray() << QStringList{"c"};
    QTest::newRow("blanks around id and state") << QByteArray(" b ~ 1 ") << QStringList{"b"};
    // Unlike details, state or removal, talker ids must match in letter case. "B" finds no row,
    // and c still loses its mark.
    QTest::newRow("letter case counts for talkers") << QByteArray("B~1") << QStringList{};
    // The last pair is b with its state missing. It counts as not talking, so a gets no mark
    // either, and this is not an error.
    QTest::newRow("an id without a state clears") << QByteArray("a~1~b") << QStringList{};
    QTest::newRow("any state but 1 clears") << QByteArray("a~2") << QStringList{};
    QTest::newRow("unknown id clears") << QByteArray("zz~1") << QStringList{};
    // Marks go to every row with the id, whereas details, state and key digits stop at the first
    // one.
    QTest::newRow("both rows of a repeated id") << QByteArray("d~1") << QStringList{"d", "d"};
}

void TstConfView::talkerMarks()
{
    QFETCH(QByteArray, pairs);
    QFETCH(QStringList, marked);
    ViewConsole c;
    c.feed({list("1", {{"a", "가"}, {"b", "나"}, {"c", "다"}, {"d", "라"}, {"d", "라"}}), talkers("c~1")});
    c.feed(talkers(pairs));
    QStringList withMark;
    // A failing QCOMPARE in the lambda returns from the lambda only: the loop goes on, but the
    // test is still recorded as failed.
    c.session.table.forEach([&](const PartyRow &r) {
        if (!r.ynTalk().isEmpty()) {
            QCOMPARE(r.ynTalk(), QStringLiteral("*"));
            withMark << r.partyId().toString();
        }
    });
    QCOMPARE(withMark, marked);
    QCOMPARE(c.errors(), 0);
}

// Removal does two separate things: it takes out the matching row and clears the current
// operator's id if that matches. The cases show that the two matches follow different rules.
void TstConfView::removalAndTheOperatorRecord_data()
{
    QTest::addColumn<QByteArray>("removed");
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("the operator's own row") << QByteArray("op") << "" << 2;
    QTest::newRow("another participant") << QByteArray("p1") << "op" << 2;
    // "OP" finds the row op in any letter case, but the operator record is compared exactly and
    // keeps its id.
    QTest::newRow("the id in another case removes the row only") << QByteArray("OP") << "op" << 2;
    // No row has the id op2, so all three stay, yet the record is cleared: clearing it does not
    // depend on a row being found.
    QTest::newRow("the id with no row left") << QByteArray("op2") << "" << 3;
}

void TstConfView::removalAndTheOperatorRecord()
{
    QFETCH(QByteArray, removed);
    QFETCH(QString, operatorId);
    QFETCH(int, rowsLeft);
    ViewConsole c;
    c.feed({list("1", {{"p1", "홍길동"}, {"p2", "김영희"}}), add("op", "##관리자")});
    // Adding a participant named "##관리자" is enough to make it the current operator; no operator
    // message was sent.
    QCOMPARE(c.session.operators.currentOperator.operatorId, QStringLiteral("op"));
    if (removed == "op2") c.session.operators.currentOperator.operatorId = "op2"; // as "ACC.A" may leave it
    c.feed(del(removed));
    QCOMPARE(c.session.operators.currentOperator.operatorId, operatorId);
    // Only the id is cleared on removal; the name stays in the record in every case.
    QCOMPARE(c.session.operators.currentOperator.operatorName, QStringLiteral("##관리자"));
    QCOMPARE(int(c.session.table.size()), rowsLeft);
    QVERIFY(c.session.operators.operatorEntriesEnabled()); // once on, for good
}

void TstConfView::operatorList()
{
    ViewConsole c;
    // The spy must exist before the list arrives, or the signal would be missed.
    QSignalSpy enabled(&c.session.operators, &Operators::operatorEntriesEnabledChanged);
    QVERIFY(!c.session.operators.operatorEntriesEnabled());
    // Two entries, applied in order to the one current operator record, so O2 overwrites O1.
    c.feed("KV~7~ACV.OL~1~0~2~O1~" + wide("첫운영자") + "~0~O2~" + wide("둘운영자") + "~1");
    QCOMPARE(c.session.operators.currentOperator.operatorId, QStringLiteral("O2"));
    QCOMPARE(c.session.operators.currentOperator.operatorName, QStringLiteral("둘운영자"));
    QVERIFY(c.session.operators.operatorEntriesEnabled());
    // The first entry already enables the entries; the second changes nothing there, so the signal
    // comes once and not per operator.
    QCOMPARE(enabled.size(), 1);

    // Fewer entries than the count: the first is still applied.
    ViewConsole d;
    d.feed("KV~7~ACV.OL~1~0~2~O1~" + wide("첫운영자") + "~0");
    QCOMPARE(d.session.operators.currentOperator.operatorId, QStringLiteral("O1"));
    QCOMPARE(d.session.operators.currentOperator.operatorName, QStringLiteral("첫운영자"));
    QVERIFY(d.session.operators.operatorEntriesEnabled());
    QCOMPARE(d.errors(), 1);

    // A bad page number stops it before any entry.
    ViewConsole e;
    e.feed("KV~7~ACV.OL~x~0~1~O1~" + wide("운영자") + "~0");
    QVERIFY(e.session.operators.currentOperator.operatorId.isEmpty());
    QVERIFY(!e.session.operators.operatorEntriesEnabled());
    QCOMPARE(e.errors(), 1);
}

void TstConfView::operatorAddAndDelete()
{
    ViewConsole c;
    c.feed(list("1", {{"p1", "홍길동"}}));
    c.route("KC~1~ACC.A~1~a~b~C9~s~n~3"); // operator attributes on the control channel
    QVERIFY(!c.session.operators.operatorEntriesEnabled());
    // The id loses its blanks. The name, unlike those in the operator list, is not decoded as wide
    // text, so the eight characters are stored unchanged.
    c.feed("KV~7~ACV.O.ADD~ O5 ~4FF850F8~2"); // the name is taken as it comes
    QCOMPARE(c.session.operators.currentOperator.operatorId, QStringLiteral("O5"));
    QCOMPARE(c.session.operators.currentOperator.operatorName, QStringLiteral("4FF850F8"));
    QVERIFY(c.session.operators.operatorEntriesEnabled());
    // The search goes through the participant rows, not the operator record. p1 is a new row with
    // code 2 and letter A, and that does not count as an operator line.
    QVERIFY(c.session.operators.selectOperatorLine().isEmpty()); // no operator line among the participants

    // Deleting the current operator leaves its id and name in the record and the entries enabled,
    // in contrast to removing the operator's participant row.
    c.feed("KV~7~ACV.O.DEL~O5");
    QCOMPARE(c.session.operators.currentOperator.operatorId, QStringLiteral("O5"));
    QCOMPARE(c.session.operators.currentOperator.operatorName, QStringLiteral("4FF850F8"));
    QVERIFY(c.session.operators.operatorEntriesEnabled());
    QCOMPARE(c.errors(), 0);

    // An addition too short to reach its location is refused whole.
    c.feed("KV~7~ACV.O.ADD~O6");
    QCOMPARE(c.session.operators.currentOperator.operatorId, QStringLiteral("O5"));
    QCOMPARE(c.errors(), 1);
}

void TstConfView::operatorLineParticipantUnlocksTheEntries_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("unlocked");
    QTest::newRow("operator line added") << add("op", "##관리자") << true;
    // Rows from a list page get the same name check as single additions.
    QTest::newRow("operator line in a list page") << list("2", {{"op", "##관리자"}}) << true;
    QTest::newRow("another name") << add("op", "관리자") << false;
}

void TstConfView::operatorLineParticipantUnlocksTheEntries()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, unlocked);
    ViewConsole c;
    c.feed(list("1", {{"p1", "홍길동"}}));
    c.feed(message);
    QCOMPARE(c.session.operators.operatorEntriesEnabled(), unlocked);
    QCOMPARE(c.session.operators.currentOperator.operatorId, unlocked ? QStringLiteral("op") : QString());
}

void TstConfView::findOpidTakesTheFirstOperatorRowInTableOrder()
{
    ViewConsole c;
    c.feed({list("1", {{"x", "가"}, {"o1", "나"}, {"y", "다"}, {"o2", "라"}}), details("o1", "나", "", "2"),
            details("o2", "라", "", "2")});
    // The order is x, o1, y, o2. With the cursor on y a search onward from there would meet o2
    // first, so finding o1 shows that it starts at the top.
    c.setCurrent("y");
    QCOMPARE(c.session.operators.selectOperatorLine(), QStringLiteral("o1"));
    c.watch.settle("first find");
    QCOMPARE(c.currentId(), QStringLiteral("o1"));

    c.session.grid.sortByColumn(PartyColumn::PartyName); // descending: 라 (o2) before 나 (o1)
    c.setCurrent("x");
    // The table is now o2, y, o1, x: the search follows the sorted order, not the order in which
    // the rows arrived.
    QCOMPARE(c.session.operators.selectOperatorLine(), QStringLiteral("o2"));
    c.watch.settle("find after sort");
    QCOMPARE(c.currentId(), QStringLiteral("o2"));

    // Roles 0 and 1 leave no operator row. The search then returns an empty id and must not move
    // the cursor off y.
    c.feed({details("o1", "나", "", "0"), details("o2", "라", "", "1")});
    c.setCurrent("y");
    QVERIFY(c.session.operators.selectOperatorLine().isEmpty());
    QCOMPARE(c.currentId(), QStringLiteral("y"));
    QVERIFY2(c.watch.faults.isEmpty(), qPrintable(c.watch.faults.join('\n')));
}

void TstConfView::otherCommandsChangeNothing()
{
    ViewConsole c;
    c.feed({list("1", {{"p1", "홍길동"}}), state("p1", "1", "2")});
    const QString before = rowImage(c.session.table.at(0));
    const QString label = c.session.header.qtyconf();
    // Command names are matched whole: ACV.P.ADDX begins with ACV.P.A but adds no p2. The operator
    // deletion names p1 and must not touch that participant's row.
    c.feed({"KV~7~ACV.CHAT~p1~" + wide("안녕"), "KV~7~ACV.VER~3.1", "KV~7~ACV.P.ADDX~p2~" + wide("가"),
            "KV~7~ACV.O.DEL~p1", "KV~7~ACV.A~2~" + wide("다른회의")});
    QCOMPARE(c.session.table.size(), 1);
    QCOMPARE(rowImage(c.session.table.at(0)), before);
    QCOMPARE(c.session.header.qtyconf(), label);
    QVERIFY(c.session.header.confName().isEmpty());
    // These commands are ignored quietly: nothing goes out on the link and nothing is reported as
    // an error.
    QVERIFY(c.link.envelopes.isEmpty());
    QCOMPARE(c.errors(), 0);
}

// This main creates a QCoreApplication, so code reached from these tests must not build widgets.
// The moc file is included after it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TstConfView)
#include "tst_conf_view.moc"
