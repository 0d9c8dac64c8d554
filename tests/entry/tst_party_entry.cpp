// Adding and editing participants: the creation request, one attribute change per
// changed detail in its order, the echoes, and the local write for a row in no room.
#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "wire/FieldList.h"
#include "wire/WideText.h"
#include "entry/PartyEntry.h"
#include "monitor/PartyTable.h"
#include "startup/ConsoleValues.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"

#include <QtTest>
#include <functional>

using RowSetup = std::function<void(PartyTexts &)>;
using Typing = std::function<void(PartyForm &)>;
// Qt Test keeps table values in QVariant, so the function types must be known to the meta-type
// system before addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(RowSetup)
Q_DECLARE_METATYPE(Typing)

namespace {

// Takes the dialog's place: it records the form as offered, lets the test change it and answers at
// once. The typing function runs inside askForm(), so a test can also use it to change the table
// while the dialog counts as open.
struct ScriptedForm : PartyFormAsker
{
    Typing typing;
    bool ok = true;
    QList<PartyForm> shown;
    bool askForm(PartyForm &form) override
    {
        // The copy is taken before any typing, so the tests see what was offered and not what was
        // entered.
        shown << form;
        // Typing is applied even when the answer will be cancel, so the caller gets a changed form
        // back and has to ignore it.
        if (typing) typing(form);
        return ok;
    }
};

// Counts the writes to table rows, which separates a local write from a mere request to the
// bridge.
struct RowChanges : PartyTableObserver
{
    int stored = 0;
    void rowChanged(qsizetype, PartyColumn, PartyColumn) override { ++stored; }
};

// A participant in a room who is not the operator. Phone and ANI are equal and DNIS is left unset,
// so a new phone goes out without a prefix unless a test sets one.
PartyTexts person(const QString &id = QStringLiteral("P1"))
{
    PartyTexts r;
    r.PartyId = id;
    r.PartyName = QStringLiteral("홍길동");
    r.Phone = QStringLiteral("0101234");
    r.ANI = QStringLiteral("0101234");
    r.UserDefined = QStringLiteral("오르반타");
    r.UserDefined2 = QStringLiteral("메모1");
    r.UserDefined3 = QStringLiteral("메모2");
    r.UserDefined4 = QStringLiteral("메모3");
    r.Location = QStringLiteral("1");
    r.gbModerator = QStringLiteral("G");
    return r;
}

// Diagnostic mode, so the log pane shows what is echoed.
struct Entry
{
    LogPane log{true};
    FakeLink link;
    RequestPath requests{log};
    PartyTable table;
    ConsoleValues values;
    ScriptedForm form;
    ScriptedDialogs dialogs;
    RowChanges changes;
    // Members are built in declared order, and this one takes the table, requests, values, form
    // and dialogs above, so it has to stay below them.
    PartyEntry entry{table, requests, values, form, dialogs};

    Entry()
    {
        requests.setLink(&link);
        // The key becomes the first field of each envelope, and the conference id below is the
        // fourth field of a creation request.
        link.setKey(Slot::Control, "KC");
        values.confId = "C7";
    }
    // Fills the table and picks the current row. The observer is attached last, so neither the
    // filling nor the cursor move can add to the count of stored changes.
    void rows(std::vector<PartyTexts> rs, qsizetype current = 0)
    {
        table.append(std::move(rs));
        table.setCurrentPos(current);
        table.setObserver(&changes);
    }
    // "attribute=value" of every attribute change sent, values decoded from wide text.
    QStringList alters() const
    {
        QStringList out;
        for (const QByteArray &e : link.envelopes) {
            // The fields count from zero: 0 key, 1 sequence number, 2 request name, 3 participant
            // id, 4 attribute, 5 value.
            FieldList f(e);
            // A request of another kind is listed instead of skipped, so an unexpected one makes
            // the comparison fail.
            if (f.text(2) != "ACC.P.A.ALTER") out << "other:" + Cp949::decode(e);
            else out << f.text(4) + "=" + WideText::decode(f.raw(5));
        }
        return out;
    }
    QStringList echoedAttributes() const
    {
        QStringList out;
        // The prefix "S : " is four characters long; what follows is the envelope itself and can
        // be parsed like a sent one.
        for (const QString &line : log.lines())
            if (line.startsWith("S : ")) out << FieldList(Cp949::encode(line.mid(4))).text(4);
        return out;
    }
};

} // namespace

// The tests call PartyEntry directly with a scripted form and look at three results: the envelopes
// on the fake link, the lines in the log and the rows of the table.
class TestPartyEntry : public QObject
{
    Q_OBJECT
private slots:
    void addSendsOneCreation_data();
    void addSendsOneCreation();
    void addCancelledSendsNothing();
    void editSendsChangedDetails_data();
    void editSendsChangedDetails();
    void editShowsTheRow();
    void rowInNoRoomIsRewritten_data();
    void rowInNoRoomIsRewritten();
    void cancelledEditChangesNothing();
    void emptyTableOpensNothing();
    void rowLeavingWhileDialogOpen();
    void cursorMovingWhileDialogOpen();
    void longStoredDetailsSurviveAnUntouchedEdit();
    void controlCharactersAreRefused_data();
    void controlCharactersAreRefused();
};

void TestPartyEntry::addSendsOneCreation_data()
{
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QString>("envelope");
    // Empty details still keep their places: the host flag is 0 and each empty text leaves an
    // empty field, so the number of separators does not change.
    QTest::newRow("everything empty") << Typing([](PartyForm &) {}) << "KC~1~ACC.P.CREATE~C7~~~0~~~~~~~";
    // "김" is U+AE40: low byte first; "A" has a zero high byte, written "F8".
    QTest::newRow("trimmed, wide, host") << Typing([](PartyForm &f) {
        f.isModerator = true;
        f.PartyName = QStringLiteral(" 김A\t");
        // The phone is trimmed to "1", U+0031, and goes out as "31F8". The third note below is all
        // blanks and becomes an empty field.
        f.PartyPhone = QStringLiteral("  1 ");
        f.PartyUserDefined = QStringLiteral("A");
        f.PartyUserDefined2 = QStringLiteral("김");
        f.PartyUserDefined3 = QStringLiteral("  ");
        f.PartyUserDefined4 = QStringLiteral("A ");
    }) << "KC~1~ACC.P.CREATE~C7~40AE41F8~31F8~1~~~~41F8~40AE~~41F8";
}

// A creation is exactly one request, and the log shows it in full.
void TestPartyEntry::addSendsOneCreation()
{
    QFETCH(Typing, typing);
    QFETCH(QString, envelope);
    Entry e;
    e.form.typing = typing;
    e.entry.addParticipant();
    QCOMPARE(e.form.shown.size(), 1);
    // An added participant starts from a blank form with the host box offered but not ticked.
    QVERIFY(e.form.shown[0].hostShown);
    QVERIFY(!e.form.shown[0].isModerator);
    QVERIFY(e.form.shown[0].PartyName.isEmpty());
    QCOMPARE(e.link.envelopes.size(), 1);
    QCOMPARE(Cp949::decode(e.link.envelopes[0]), envelope);
    QCOMPARE(e.log.lines(), QStringList{"S : " + envelope});
}

// The form comes back with a name in it but the answer is cancel, so nothing may be sent.
void TestPartyEntry::addCancelledSendsNothing()
{
    Entry e;
    e.form.ok = false;
    e.form.typing = [](PartyForm &f) { f.PartyName = QStringLiteral("김"); };
    e.entry.addParticipant();
    QVERIFY(e.link.envelopes.isEmpty());
    // A sequence number is taken only for a request that goes out; one used up here would leave a
    // gap in the numbering.
    QCOMPARE(e.link.lastSeq(Slot::Control), 0);
}

// The rows are for a participant in a room, where an edit only sends requests. "sent" lists the
// attribute changes in order, and "echoed" the ones that also appear in the log.
void TestPartyEntry::editSendsChangedDetails_data()
{
    QTest::addColumn<RowSetup>("setup");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("echoed");
    const RowSetup plain = [](PartyTexts &) {};
    const Typing untouched = [](PartyForm &) {};

    QTest::newRow("nothing changed") << plain << untouched << QStringList() << QStringList();
    // A detail left empty or blank sends no request, so a participant in a room cannot have a
    // detail cleared this way.
    QTest::newRow("emptied details are no change") << plain << Typing([](PartyForm &f) {
        f.PartyName.clear();
        f.PartyPhone = QStringLiteral("  ");
        f.PartyUserDefined.clear();
        f.PartyUserDefined4.clear();
    }) << QStringList() << QStringList();
    // Blanks at the ends do not count as a change, whether they are in the typed text or in a
    // stored company or note: " 오르반타 " and "오르반타  " are the same.
    QTest::newRow("blanks at either end") << RowSetup([](PartyTexts &r) {
        r.UserDefined = QStringLiteral(" 오르반타 ");
        r.UserDefined3 = QStringLiteral("메모2\t");
    }) << Typing([](PartyForm &f) {
        f.PartyName = QStringLiteral("  홍길동 ");
        f.PartyPhone = QStringLiteral(" 0101234");
        f.PartyUserDefined = QStringLiteral("오르반타  ");
        f.PartyUserDefined2 = QStringLiteral("\t메모1");
        f.PartyUserDefined3 = QStringLiteral("메모2");
    }) << QStringList() << QStringList();
    // A text the operator left alone is no change, even one that differs from its
    // trimmed self; retyped, it is compared as the bridge holds it.
    QTest::newRow("stored name with blanks, untouched")
        << RowSetup([](PartyTexts &r) { r.PartyName = QStringLiteral(" 홍길동"); }) << untouched << QStringList()
        << QStringList();
    // The stored name is compared with its blank, unlike the company and notes: the retyped "홍길동"
    // differs from " 홍길동" and is sent.
    QTest::newRow("stored name with blanks, retyped")
        << RowSetup([](PartyTexts &r) { r.PartyName = QStringLiteral(" 홍길동"); })
        << Typing([](PartyForm &f) { f.PartyName = QStringLiteral("홍길동"); })
        << QStringList{QStringLiteral("PartyName=홍길동")} << QStringList{"PartyName"};
    // "~" separates the fields of an envelope. In wide text it is written "7EF8", so it cannot
    // split the value.
    QTest::newRow("\"~\" travels inside the wide text")
        << plain << Typing([](PartyForm &f) { f.PartyUserDefined3 = QStringLiteral("A~B"); })
        << QStringList{QStringLiteral("PartyUserDefined3=A~B")} << QStringList();
    // The form shows 1234 while ANI holds 0311234. Typing the ANI number changes what is shown but
    // names the same phone, so no request goes out.
    QTest::newRow("phone equal to ANI, not to the phone shown")
        << RowSetup([](PartyTexts &r) {
               r.Phone = QStringLiteral("1234");
               r.ANI = QStringLiteral("0311234");
           })
        << Typing([](PartyForm &f) { f.PartyPhone = QStringLiteral("0311234"); }) << QStringList() << QStringList();
    // The shown phone differs from ANI here, but it was not touched, and that difference alone
    // must not send a change.
    QTest::newRow("phone shown left as it was")
        << RowSetup([](PartyTexts &r) {
               r.Phone = QStringLiteral("1234");
               r.ANI = QStringLiteral("0311234");
           })
        << untouched << QStringList() << QStringList();
    // The typed number is trimmed first and then joined to the DNIS with "-": " 0109999 " becomes
    // "7000-0109999".
    QTest::newRow("new phone with the DNIS in front")
        << RowSetup([](PartyTexts &r) { r.DNIS = QStringLiteral("7000"); })
        << Typing([](PartyForm &f) { f.PartyPhone = QStringLiteral(" 0109999 "); })
        << QStringList{QStringLiteral("PartyPhone=7000-0109999")} << QStringList();
    QTest::newRow("new phone without DNIS")
        << plain << Typing([](PartyForm &f) { f.PartyPhone = QStringLiteral("0109999"); })
        << QStringList{QStringLiteral("PartyPhone=0109999")} << QStringList();
    // The requests follow the fixed order of the details, not the order in which they were typed:
    // the name goes first although the note was filled in earlier.
    QTest::newRow("two changes in order") << plain << Typing([](PartyForm &f) {
        f.PartyUserDefined4 = QStringLiteral("새 메모");
        f.PartyName = QStringLiteral("김철수");
    }) << QStringList{QStringLiteral("PartyName=김철수"), QStringLiteral("PartyUserDefined4=새 메모")}
                                          << QStringList{"PartyName"};
    // Filled in from last to first to show the fixed order for all six.
    QTest::newRow("all six, only name and company echoed") << plain << Typing([](PartyForm &f) {
        f.PartyUserDefined4 = QStringLiteral("d");
        f.PartyUserDefined3 = QStringLiteral("c");
        f.PartyUserDefined2 = QStringLiteral("b");
        f.PartyUserDefined = QStringLiteral("a");
        f.PartyPhone = QStringLiteral("9");
        f.PartyName = QStringLiteral("n");
    }) << QStringList{"PartyName=n", "PartyPhone=9", "PartyUserDefined=a", "PartyUserDefined2=b",
                      "PartyUserDefined3=c", "PartyUserDefined4=d"}
                                                           << QStringList{"PartyName", "PartyUserDefined"};
    // The script changes the name in spite of nameReadOnly, which only binds the control. The edit
    // itself has to drop a new name for the operator's line.
    QTest::newRow("operator line keeps its name") << RowSetup([](PartyTexts &r) {
        r.PartyName = QStringLiteral("##관리자");
        r.gbModerator = QStringLiteral("O");
    }) << Typing([](PartyForm &f) {
        f.PartyName = QStringLiteral("다른 이름");
        f.PartyUserDefined2 = QStringLiteral("교환");
    }) << QStringList{QStringLiteral("PartyUserDefined2=교환")} << QStringList();
}

// Runs one edit on the second of two rows, then checks the form that was offered, the requests,
// the log and that the table was left alone.
void TestPartyEntry::editSendsChangedDetails()
{
    QFETCH(RowSetup, setup);
    QFETCH(Typing, typing);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, echoed);
    Entry e;
    PartyTexts r = person();
    setup(r);
    const bool operatorLine = r.gbModerator == "O";
    // P0 has the same details but a different id, so an edit aimed at the wrong row shows up in
    // the id check below.
    e.rows({person("P0"), r}, 1);
    e.link.nextSequence(Slot::Control); // an earlier request: numbers continue from there
    e.form.typing = typing;
    e.entry.editCurrentParticipant();

    QCOMPARE(e.form.shown.size(), 1);
    QVERIFY(!e.form.shown[0].hostShown);
    QCOMPARE(e.form.shown[0].nameReadOnly, operatorLine);
    QCOMPARE(e.alters(), sent);
    for (qsizetype i = 0; i < e.link.envelopes.size(); ++i) {
        FieldList f(e.link.envelopes[i]);
        QCOMPARE(f.text(0), QStringLiteral("KC"));
        // Number 1 was taken by the earlier request, so the first change carries 2 and each
        // further one the next number, without gaps.
        QCOMPARE(f.integer(1), int(i) + 2);
        QCOMPARE(f.text(3), QStringLiteral("P1"));
    }
    QCOMPARE(e.echoedAttributes(), echoed);
    QCOMPARE(e.changes.stored, 0); // a row in a room is left to the bridge's report
}

// The form is filled from the row as stored: the phone comes from Phone and not from ANI, and
// blanks around a text are kept.
void TestPartyEntry::editShowsTheRow()
{
    Entry e;
    PartyTexts r = person();
    r.Phone = QStringLiteral("1234");
    r.ANI = QStringLiteral("0311234");
    r.UserDefined = QStringLiteral(" 회사 ");
    e.rows({r});
    e.form.ok = false;
    e.entry.editOwnDetails(); // the participant's own button runs the same edit
    QCOMPARE(e.form.shown.size(), 1);
    const PartyForm &f = e.form.shown[0];
    QCOMPARE(f.PartyName, r.PartyName);
    QCOMPARE(f.PartyPhone, QStringLiteral("1234"));
    QCOMPARE(f.PartyUserDefined, QStringLiteral(" 회사 "));
    QCOMPARE(f.PartyUserDefined4, r.UserDefined4);
    QVERIFY(e.link.envelopes.isEmpty());
}

// For a participant in no room the edit also writes the table row itself, besides sending any
// request.
void TestPartyEntry::rowInNoRoomIsRewritten_data()
{
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QStringList>("stored"); // name, phone, four texts after the edit
    QTest::addColumn<int>("requests");
    // The write happens even without a change, so the test expects one stored row and no request.
    QTest::newRow("nothing changed: rewritten with its own values")
        << Typing([](PartyForm &) {})
        << QStringList{"홍길동", "0101234", "오르반타", "메모1", "메모2", "메모3"} << 0;
    // Two differences from a row in a room: an emptied note is cleared in the table, and the
    // company keeps its blanks there. Only the company counts as a change for the bridge, hence
    // one request.
    QTest::newRow("emptied detail cleared, texts as typed")
        << Typing([](PartyForm &f) {
               f.PartyUserDefined2.clear();
               f.PartyUserDefined = QStringLiteral(" 새회사 ");
           })
        << QStringList{"홍길동", "0101234", " 새회사 ", "", "메모2", "메모3"} << 1;
    // The 20 syllables typed as the name are stored as 15, while the other texts keep their
    // values.
    QTest::newRow("cut to the table's widths")
        << Typing([](PartyForm &f) { f.PartyName = QString(20, QChar(0xAC00)); })
        << QStringList{QString(15, QChar(0xAC00)), "0101234", "오르반타", "메모1", "메모2", "메모3"} << 1;
}

void TestPartyEntry::rowInNoRoomIsRewritten()
{
    QFETCH(Typing, typing);
    QFETCH(QStringList, stored);
    QFETCH(int, requests);
    Entry e;
    PartyTexts r = person();
    // Location "0" marks the participant as being in no room, which turns on the local write.
    r.Location = QStringLiteral("0");
    e.rows({r});
    e.form.typing = typing;
    e.entry.editCurrentParticipant();
    const PartyRow &after = e.table.at(0);
    QCOMPARE((QStringList{after.partyName().toString(), after.phone().toString(),
                          after.userDefined().toString(), after.userDefined2().toString(),
                          after.userDefined3().toString(), after.userDefined4().toString()}),
             stored);
    // All six texts are written in one step, so the observer hears of one change and not of six.
    QCOMPARE(e.changes.stored, 1);
    QCOMPARE(e.link.envelopes.size(), requests);
}

// The participant is in no room, so an accepted edit would write the row; cancel has to prevent
// that write as well as the request.
void TestPartyEntry::cancelledEditChangesNothing()
{
    Entry e;
    PartyTexts r = person();
    r.Location = QStringLiteral("0");
    e.rows({r});
    e.form.ok = false;
    e.form.typing = [](PartyForm &f) { f.PartyName = QStringLiteral("김철수"); };
    e.entry.editCurrentParticipant();
    QVERIFY(e.link.envelopes.isEmpty());
    QCOMPARE(e.changes.stored, 0);
    QCOMPARE(e.table.at(0).partyName(), QStringLiteral("홍길동"));
}

// Without a current row there is nobody to edit, so both ways into the edit return before asking
// for the form.
void TestPartyEntry::emptyTableOpensNothing()
{
    Entry e;
    e.entry.editCurrentParticipant();
    e.entry.editOwnDetails();
    QVERIFY(e.form.shown.isEmpty());
    QVERIFY(e.link.envelopes.isEmpty());
}

void TestPartyEntry::rowLeavingWhileDialogOpen()
{
    // The conference keeps reporting while the dialog is open: the participant leaves.
    Entry e;
    PartyTexts r = person();
    r.Location = QStringLiteral("0");
    e.rows({person("P0"), r}, 1);
    // Removing P1 here happens between the offer of the form and its answer, so the position
    // remembered from before the dialog no longer exists.
    e.form.typing = [&](PartyForm &f) {
        e.table.remove(u"P1");
        f.PartyName = QStringLiteral("김철수");
    };
    e.entry.editCurrentParticipant();
    // The request still goes out, as it needs only the participant's id and the texts, not the
    // row.
    QCOMPARE(e.alters(), QStringList{QStringLiteral("PartyName=김철수")});
    QCOMPARE(e.table.size(), 1);
    QCOMPARE(e.table.at(0).partyName(), QStringLiteral("홍길동")); // the other participant is not written
}

// The edit belongs to the participant it was opened for. Moving the cursor to P2 meanwhile must
// change neither the id in the request nor the row that is written.
void TestPartyEntry::cursorMovingWhileDialogOpen()
{
    Entry e;
    PartyTexts edited = person("P1"), other = person("P2");
    edited.Location = other.Location = QStringLiteral("0");
    other.PartyName = QStringLiteral("이영희");
    e.rows({edited, other}, 0);
    e.form.typing = [&](PartyForm &f) {
        e.table.setCurrentPos(1);
        f.PartyUserDefined = QStringLiteral("새회사");
    };
    e.entry.editCurrentParticipant();
    // value(0) gives an empty array when nothing was sent, so the id check fails instead of
    // reading past the end.
    FieldList f(e.link.envelopes.value(0));
    QCOMPARE(f.text(3), QStringLiteral("P1"));
    QCOMPARE(e.table.find("P1")->userDefined(), QStringLiteral("새회사"));
    QCOMPARE(e.table.find("P2")->userDefined(), QStringLiteral("오르반타"));
    QCOMPARE(e.table.find("P2")->partyName(), QStringLiteral("이영희"));
}

// A row in no room is written back in full, which is where an untouched long text could be cut or
// a newer one overwritten by the older text in the form.
void TestPartyEntry::longStoredDetailsSurviveAnUntouchedEdit()
{
    // Details from the directory run to 60 bytes, past what the dialog lets anyone type.
    const QString company = QStringLiteral("Orvanta Conference Systems Korea, Seoul Head Office, Dept 12");
    const QString note = QString(30, QChar(0xAC00)); // 30 Hangul: 60 bytes
    QCOMPARE(Cp949::encode(company).size(), 60);
    Entry e;
    PartyTexts r = person();
    r.Location = QStringLiteral("0");
    r.UserDefined = company;
    r.UserDefined2 = note;
    e.rows({r});
    e.form.typing = [&](PartyForm &f) {
        QCOMPARE(f.PartyUserDefined, company); // offered whole
        // Note 3 changes in the table while the dialog is open; the operator changes
        // only the name.
        TypedTexts newNote;
        // Slot 5 is the last of the six texts, the row's UserDefined4. The slots left unset must
        // not alter the row, or the company and first note checked below would be lost.
        newNote[5] = QStringLiteral("새 소식");
        e.table.writeTyped(e.table.locate(u"P1"), newNote);
        f.PartyName = QStringLiteral("김철수");
    };
    e.entry.editCurrentParticipant();
    // The note that changed in the table is not the operator's change, so the name is the only
    // request.
    QCOMPARE(e.alters(), QStringList{QStringLiteral("PartyName=김철수")});
    const PartyRow &after = e.table.at(0);
    QCOMPARE(after.partyName(), QStringLiteral("김철수"));
    QCOMPARE(after.userDefined(), company);
    QCOMPARE(after.userDefined2(), note);
    QCOMPARE(after.userDefined4(), QStringLiteral("새 소식")); // untouched: the row's newer value stays
}

// A control character inside a changed text refuses the whole edit with a message naming the
// field. At the ends it is trimmed away first, and in an untouched text it is ignored.
void TestPartyEntry::controlCharactersAreRefused_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<RowSetup>("setup");
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<QString>("refusal"); // empty: taken
    const RowSetup plain = [](PartyTexts &) {};
    QTest::newRow("add: ETX inside a note") << true << plain
                                            << Typing([](PartyForm &f) {
                                                   f.PartyName = QStringLiteral("김");
                                                   f.PartyUserDefined2 = QStringLiteral("메모\x03끝");
                                               })
                                            << QStringLiteral("참고사항1에 제어 문자는 사용할 수 없습니다.");
    QTest::newRow("add: DEL inside the phone")
        << true << plain << Typing([](PartyForm &f) { f.PartyPhone = QStringLiteral("010\x7f" "1234"); })
        << QStringLiteral("전화번호에 제어 문자는 사용할 수 없습니다.");
    // The character 0x02 is not whitespace, so QString::trimmed() alone would leave it at the
    // front of the name.
    QTest::newRow("add: control characters at the ends are trimmed away")
        << true << plain << Typing([](PartyForm &f) { f.PartyName = QStringLiteral("\x02김\t"); }) << QString();
    QTest::newRow("edit: STX inside the name")
        << false << plain << Typing([](PartyForm &f) { f.PartyName = QStringLiteral("홍\x02길동"); })
        << QStringLiteral("참석자명에 제어 문자는 사용할 수 없습니다.");
    QTest::newRow("edit: TAB inside the company")
        << false << plain << Typing([](PartyForm &f) { f.PartyUserDefined = QStringLiteral("오르\t반타"); })
        << QStringLiteral("회사/부서명에 제어 문자는 사용할 수 없습니다.");
    // What the bridge already holds is not the operator's to answer for.
    QTest::newRow("edit: a stored control character left alone")
        << false << RowSetup([](PartyTexts &r) { r.UserDefined3 = QStringLiteral("a\x01" "b"); })
        << Typing([](PartyForm &f) { f.PartyUserDefined = QStringLiteral("새회사"); }) << QString();
}

// Runs an add or an edit and compares the text of the error with the expected refusal; an empty
// refusal means that nothing was thrown.
void TestPartyEntry::controlCharactersAreRefused()
{
    QFETCH(bool, adding);
    QFETCH(RowSetup, setup);
    QFETCH(Typing, typing);
    QFETCH(QString, refusal);
    Entry e;
    PartyTexts r = person();
    // In no room an accepted edit also writes the row, so the checks on the table show that a
    // refusal comes before that write.
    r.Location = QStringLiteral("0");
    setup(r);
    e.rows({r});
    // This is a copy and not a reference, so it keeps the old texts for comparison even if the row
    // is rewritten.
    const PartyRow before = e.table.at(0);
    e.form.typing = typing;
    QString thrown;
    try {
        adding ? e.entry.addParticipant() : e.entry.editCurrentParticipant();
    } catch (const ConsoleError &error) {
        thrown = error.boxText();
    }
    QCOMPARE(thrown, refusal);
    if (refusal.isEmpty()) {
        // Each accepted row of the table changes one thing or creates one participant, so exactly
        // one request is expected.
        QCOMPARE(e.link.envelopes.size(), 1);
        return;
    }
    // Refused whole: no request, no sequence number, the row as it was.
    QVERIFY(e.link.envelopes.isEmpty());
    QCOMPARE(e.link.lastSeq(Slot::Control), 0);
    QCOMPARE(e.changes.stored, 0);
    QCOMPARE(e.table.at(0).partyName(), before.partyName());
    QCOMPARE(e.table.at(0).userDefined(), before.userDefined());
}

// The form is scripted and no widget is created, so an application without a GUI is enough here.
QTEST_GUILESS_MAIN(TestPartyEntry)
#include "tst_party_entry.moc"
