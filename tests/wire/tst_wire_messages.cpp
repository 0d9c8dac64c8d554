// The typed decoders of the bridge's messages: a good message gives its values, each
// kind of bad field gives the error value that names it (never a throw), and list
// pages keep the entries read before the fault. What the bridge's encoders write, the
// console's decoders read back field for field.
#include "wire/BridgeViewEncoders.h"
#include "wire/BridgeViewMessages.h"
#include "wire/ConfViewEncoders.h"
#include "wire/ConfViewMessages.h"
#include "wire/ControlEncoders.h"
#include "wire/ControlMessages.h"
#include "wire/FieldList.h"
#include "wire/ParticipantListPage.h"
#include "wire/WideText.h"

#include <QtTest>

namespace {
// Gives the bytes a wide text has on the wire, so the rows below can build envelopes around it and
// compare against fields that a decoder leaves encoded.
QByteArray wide(const QString &text)
{
    return WideText::encode(text);
}

// The caption of the box the error would open, and its text.
QString described(const std::optional<ConsoleError> &e)
{
    // With no error the result is an empty string. Every text starts with an empty string, so the
    // tests first compare whether an error exists and only then compare its beginning.
    return e ? e->caption() + QStringLiteral(" : ") + e->message() : QString();
}
} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data"; the two
// read-back tests have no such partner and run once. The data tests feed hand-written envelopes to
// the decoders, while the read-back tests feed them what the encoders produce, so a field moved on
// both sides at once still shows up in the hand-written rows.
class WireMessagesTest : public QObject
{
    Q_OBJECT
private slots:
    void listPage_data();
    void listPage();
    void listPageWriterReadsBack();
    void participantAttributes_data();
    void participantAttributes();
    void bridgeMessages_data();
    void bridgeMessages();
    void operatorMessages_data();
    void operatorMessages();
    void encodedMessagesReadBack();
};

void WireMessagesTest::listPage_data()
{
    // The column holds a QByteArray, and Qt Test stores a bare string literal as a QString. A row
    // made only of a literal therefore has to wrap it in QByteArray; adding an encoded name to the
    // literal gives the right type already.
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<bool>("headerRead");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("error"); // a part of the error's caption and text; empty when none

    const QByteArray ga = wide(QStringLiteral("가")), na = wide(QStringLiteral("나"));
    QTest::newRow("two entries") << "K~1~ACV.PL~1~2~2~a~" + ga + "~b~" + na << true << QStringList{"a", "b"}
                                 << QString();
    // An empty count is read as zero, while an empty page number is an error, as the "page
    // missing" row shows.
    QTest::newRow("empty count reads none")
        << QByteArray("K~1~ACV.PL~2~2~") << true << QStringList{} << QString();
    QTest::newRow("page no number") << "K~1~ACV.PL~x~2~1~a~" + ga << false << QStringList{}
                                    << "변환 에러 : 'x' is not a valid integer value";
    // The extra empty field stands in for the page, and is no number.
    QTest::newRow("page missing") << QByteArray("K~1~ACV.PL") << false << QStringList{}
                                  << "변환 에러 : '' is not a valid integer value";
    // The header already counts as read here: the flag depends on the page number, in field 3, and
    // not on the count in field 5. A bad page number leaves it false.
    QTest::newRow("count no number") << QByteArray("K~1~ACV.PL~1~0~z") << true << QStringList{}
                                     << "변환 에러 : 'z' is not a valid integer value";
    // Fields are numbered from 0, and the total in the error includes the extra empty field. This
    // envelope has 10 fields of its own, so 11 in all, numbered 0 to 10. The third entry would
    // take its id from the empty field 10 and then fails on its name at field 11. That half-read
    // entry is not kept.
    QTest::newRow("short page keeps what it has") << "K~1~ACV.PL~1~0~3~a~" + ga + "~b~" + na << true
                                                  << QStringList{"a", "b"} << "계산 에러 : field 11 of 11";
    // The id "b" was readable, but an entry is kept only when its name decodes too, so ids and
    // names stay the same length.
    QTest::newRow("bad name stops before its entry")
        << "K~1~ACV.PL~1~0~2~a~" + ga + "~b~XYZW" << true << QStringList{"a"}
        << "변환 에러 : 'XYZW' is not a valid wide text";
}

void WireMessagesTest::listPage()
{
    QFETCH(QByteArray, envelope);
    QFETCH(bool, headerRead);
    QFETCH(QStringList, ids);
    QFETCH(QString, error);

    const FieldList f(envelope);
    // The page is examined even when decoding fails: the result carries the entries read so far
    // beside the error.
    const auto page = Wire::decodeParticipantListPage(f);
    QCOMPARE(page->headerRead, headerRead);
    QCOMPARE(page->ids, ids);
    QCOMPARE(page->names.size(), ids.size());
    QCOMPARE(page.ok(), error.isEmpty());
    // Only the beginning is compared, so a row may leave off the end of a message but must start
    // with the caption. The full text is printed when the check fails.
    if (!error.isEmpty())
        QVERIFY2(described(page.error).startsWith(error), qPrintable(described(page.error)));
}

void WireMessagesTest::listPageWriterReadsBack()
{
    // The second name holds the separator itself. It comes back unchanged because it travels as
    // wide text, whereas the same character in the plain id "P~2" is replaced and reads back as "P
    // 2".
    const QString names[] = {QStringLiteral("김민준"), QStringLiteral("Kim~Ha")};
    const QByteArray wideNames[] = {wide(names[0]), wide(names[1])};
    // An id carrying a separator would split the page: it goes as a blank.
    const Wire::ListedParty listed[] = {{"P1", wideNames[0]}, {"P~2", wideNames[1]}};

    const QByteArray body = Wire::participantListPage(3, 4, listed);
    // The two fields in front put the message name in field 2, as in a received envelope. The
    // count of 2 checked below comes from the size of the array, since the caller passes only the
    // page and the page count.
    const auto page = Wire::decodeParticipantListPage(FieldList("K~9~" + body));
    QVERIFY(page.ok());
    QCOMPARE(page->page, 3);
    QCOMPARE(page->pageCount, 4);
    QCOMPARE(page->count, 2);
    QCOMPARE(page->ids, (QStringList{"P1", "P 2"}));
    QCOMPARE(page->names, (QStringList{names[0], names[1]}));

    // Header fields as given, for the pages a test wants malformed.
    QCOMPARE(Wire::participantListPage("x", "0", "", {}), QByteArray("ACV.PL~x~0~"));
}

void WireMessagesTest::participantAttributes_data()
{
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QString>("error");      // the message is unusable
    QTest::addColumn<QString>("rowMissing"); // unusable only for a listed participant
    QTest::addColumn<QByteArray>("shown");   // the name (details) or the line state (state)

    const QByteArray name = wide(QStringLiteral("김민준"));
    // Counting from 0, the id is field 3, the form field 4, the name field 6, the role field 15
    // and the host control field 16. The cut rows below depend on these positions.
    const QByteArray details = "K~1~ACV.P.A~p1~1~1~" + name + "~~OP~~1234~~~~~0~2";
    QTest::newRow("details") << details << QString() << QString() << name;
    // The extra empty field stands in for a last field left off.
    QTest::newRow("details without host control")
        << details.left(details.size() - 2) << QString() << QString() << name;
    // There are 7 fields here and 8 with the extra one, so the role at field 15 is far out of
    // reach. A missing role makes the whole message unusable, unlike a missing host control.
    QTest::newRow("details without role")
        << "K~1~ACV.P.A~p1~1~1~" + name << "계산 에러 : field 15 of 8" << QString() << QByteArray();
    // The extra field stands for the role too; only the host control is then missing.
    QTest::newRow("details cut before the role")
        << details.left(details.size() - 3) << QString() << "계산 에러 : field 16 of 16" << name;
    // The extra empty field serves as the form at field 4, so the fault is reported for field 5,
    // the next one needed.
    QTest::newRow("no form") << QByteArray("K~1~ACV.P.A~p1") << "계산 에러 : field 5 of 5" << QString()
                             << QByteArray();
    QTest::newRow("no id") << QByteArray("K~1~ACV.P.A") << "계산 에러 : field 4 of 4" << QString() << QByteArray();
    QTest::newRow("state") << QByteArray("K~1~ACV.P.A~p1~2~1~5~0~0~~~~0~D1") << QString() << QString()
                           << QByteArray("5");
    // The line state at field 6 is present, so the message is usable. The 8 fields become 9 with
    // the extra one, and the first field that a listed participant still lacks is number 9.
    QTest::newRow("state cut after the line state")
        << QByteArray("K~1~ACV.P.A~p1~2~1~5~0") << QString() << "계산 에러 : field 9 of 9" << QByteArray("5");
    QTest::newRow("state without line state")
        << QByteArray("K~1~ACV.P.A~p1~2") << "계산 에러 : field 6 of 6" << QString() << QByteArray();
}

void WireMessagesTest::participantAttributes()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QString, error);
    QFETCH(QString, rowMissing);
    QFETCH(QByteArray, shown);

    const FieldList f(envelope);
    const auto a = Wire::decodeParticipantAttributes(f);
    QCOMPARE(a.ok(), error.isEmpty());
    // A row with an error ends here, so its "rowMissing" and "shown" columns are not compared and
    // are left empty.
    if (!a.ok()) {
        QVERIFY2(described(a.error).startsWith(error), qPrintable(described(a.error)));
        return;
    }
    QCOMPARE(a->id, QByteArrayView("p1"));
    // The name is compared in its encoded form, because the decoder hands it over undecoded; the
    // read-back test decodes it itself.
    QCOMPARE(a->details ? a->name() : a->connectState(), QByteArrayView(shown));
    QCOMPARE(a->rowFieldsMissing.has_value(), !rowMissing.isEmpty());
    if (a->rowFieldsMissing) QVERIFY(described(a->rowFieldsMissing).startsWith(rowMissing));
}

void WireMessagesTest::bridgeMessages_data()
{
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QStringList>("read"); // ids of the bridges or conferences read
    QTest::addColumn<QString>("error");

    const QByteArray room = wide(QStringLiteral("본회의"));
    QTest::newRow("attributes") << QByteArray("K~1~BV.B.A~B1~x~2~Main~AUDIO~5.1~4~96~1") << QStringList{"B1"}
                                << QString();
    // The limit is that of a signed 16-bit number, 32767, so 40000 is refused although it is a
    // valid integer. The id comes before the state and is still delivered.
    QTest::newRow("attributes state beyond 16 bits")
        << QByteArray("K~1~BV.B.A~B1~x~40000~Main") << QStringList{"B1"}
        << "DB 에러 : BrState 값이 범위를 벗어났습니다: 40000";
    QTest::newRow("attributes ports no number")
        << QByteArray("K~1~BV.B.A~B1~x~2~Main~AUDIO~5.1~4~many~1") << QStringList{"B1"}
        << "변환 에러 : 'many' is not a valid integer value";
    QTest::newRow("bridge list") << QByteArray("K~1~BV.BL~x~1~1~2~B1~B2") << QStringList{"B1", "B2"}
                                 << QString();
    // An entry here is a single field, so the extra empty field passes as a whole second bridge
    // with an empty id. Only the third, at field 9, fails. Lists with several fields per entry
    // drop such a partial entry instead.
    QTest::newRow("bridge list short")
        << QByteArray("K~1~BV.BL~x~1~1~3~B1") << QStringList{"B1", ""} << "계산 에러 : field 9 of 9";
    QTest::newRow("conference list") << "K~1~BV.B.ACL~x~1~1~1~C1~" + room + "~K~G" << QStringList{"C1"}
                                     << QString();
    // Each conference takes four fields. The second one fails on its name, so nothing of it is
    // kept, not even its id.
    QTest::newRow("conference list bad name keeps the ones before")
        << "K~1~BV.B.ACL~x~1~1~2~C1~" + room + "~K~G~C2~QQQQ~K~G" << QStringList{"C1"}
        << "변환 에러 : 'QQQQ' is not a valid wide text";
}

void WireMessagesTest::bridgeMessages()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QStringList, read);
    QFETCH(QString, error);

    const FieldList f(envelope);
    QStringList ids;
    std::optional<ConsoleError> e;
    if (f.raw(2) == "BV.B.A") {
        const auto b = Wire::decodeBridgeAttributes(f);
        // The id is taken before looking at the error, since the rows with a bad state or port
        // count expect it to be there.
        ids << b->id;
        e = b.error;
        // Only the complete row decodes without error, and its port count is 96; another good row
        // would need the same number.
        if (b.ok()) QCOMPARE(b->totalPorts, 96);
    } else if (f.raw(2) == "BV.BL") {
        const auto page = Wire::decodeBridgeList(f);
        ids = page->entries;
        e = page.error;
    } else {
        const auto page = Wire::decodeConferenceList(f);
        for (const Wire::ActiveConference &c : page->entries) {
            ids << c.id;
            QCOMPARE(c.name, QStringLiteral("본회의"));
        }
        e = page.error;
    }
    QCOMPARE(ids, read);
    QCOMPARE(e.has_value(), !error.isEmpty());
    if (e) QVERIFY2(described(e).startsWith(error), qPrintable(described(e)));
}

void WireMessagesTest::operatorMessages_data()
{
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("error");

    const QByteArray lee = wide(QStringLiteral("이서연"));
    QTest::newRow("list") << "K~1~ACV.OL~1~1~1~O1~" + lee + "~SEOUL" << QStringList{"이서연"} << QString();
    // Three fields per operator: two full entries end at field 11, the extra empty field 12 gives
    // the third its id, and field 13 is missing for its name.
    QTest::newRow("list short") << "K~1~ACV.OL~1~1~3~O1~" + lee + "~SEOUL~O2~" + lee + "~BUSAN"
                                << QStringList{"이서연", "이서연"} << "계산 에러 : field 13 of 13";
    QTest::newRow("list page no number")
        << QByteArray("K~1~ACV.OL~a~1~0") << QStringList{} << "변환 에러 : 'a' is not a valid integer value";
    // The name is plain text in this message and in the operator form below, not wide text as in
    // the operator list.
    QTest::newRow("added") << QByteArray("K~1~ACV.O.ADD~O1~Lee~SEOUL") << QStringList{"Lee"} << QString();
    QTest::newRow("added without location")
        << QByteArray("K~1~ACV.O.ADD~O1") << QStringList{} << "계산 에러 : field 5 of 5";
    QTest::newRow("operator form 1") << QByteArray("K~1~ACC.A~1~B~C~O1~console~Lee~3") << QStringList{"Lee"}
                                     << QString();
    QTest::newRow("operator form no number")
        << QByteArray("K~1~ACC.A~one") << QStringList{} << "변환 에러 : 'one' is not a valid integer value";
}

void WireMessagesTest::operatorMessages()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QStringList, names);
    QFETCH(QString, error);

    const FieldList f(envelope);
    QStringList read;
    std::optional<ConsoleError> e;
    if (f.raw(2) == "ACV.OL") {
        const auto page = Wire::decodeOperatorList(f);
        for (const Wire::OperatorEntry &op : page->entries)
            read << op.name;
        e = page.error;
    } else if (f.raw(2) == "ACV.O.ADD") {
        const auto op = Wire::decodeOperatorAdded(f);
        // A single operator is taken only from a good message, so the faulty rows expect no names,
        // while a faulty list still delivers its earlier entries.
        if (op.ok()) read << op->name;
        e = op.error;
    } else {
        const auto op = Wire::decodeOperatorAttributes(f);
        if (op.ok()) read << op->name;
        e = op.error;
    }
    QCOMPARE(read, names);
    QCOMPARE(e.has_value(), !error.isEmpty());
    if (e) QVERIFY2(described(e).startsWith(error), qPrintable(described(e)));
}

void WireMessagesTest::encodedMessagesReadBack()
{
    // The key and sequence number the sending session puts in front.
    const auto received = [](const MessageBody &m) { return FieldList("K~1~" + m.body()); };

    Wire::PartyDetailsOut out;
    out.id = QStringLiteral("p1");
    out.name = QStringLiteral("김민준");
    out.phone = QStringLiteral("010-1~2"); // a separator inside a wide text stays in it
    out.pin = QStringLiteral("1234");
    out.role = 2;
    out.hostControl = true;
    const FieldList details = received(Wire::participantDetails(out));
    const auto d = Wire::decodeParticipantAttributes(details);
    QVERIFY(d.ok());
    QVERIFY(d->details);
    QVERIFY(!d->rowFieldsMissing);
    QCOMPARE(d->id, QByteArrayView("p1"));
    QCOMPARE(WideText::decode(d->name()), out.name);
    QCOMPARE(WideText::decode(d->phone()), out.phone);
    QCOMPARE(d->pin(), QByteArrayView("1234"));
    QCOMPARE(d->moderator(), QByteArrayView("2"));
    QCOMPARE(d->hostControl(), QByteArrayView("1"));

    Wire::PartyStateOut state;
    state.id = QStringLiteral("p1");
    state.location = QStringLiteral("1025");
    state.connectState = 3;
    state.note4 = QStringLiteral("메모");
    state.dataConfId = QStringLiteral("D1");
    const FieldList stateFields = received(Wire::participantState(state));
    const auto s = Wire::decodeParticipantAttributes(stateFields);
    QVERIFY(s.ok());
    QVERIFY(!s->details);
    QVERIFY(!s->rowFieldsMissing);
    QCOMPARE(s->location(), QByteArrayView("1025"));
    QCOMPARE(s->connectState(), QByteArrayView("3"));
    QCOMPARE(WideText::decode(s->note4()), state.note4);
    QCOMPARE(s->dataConfId(), QByteArrayView("D1"));

    // The values differ from field to field wherever they could be confused, apart from state and
    // the last number, which are both 1.
    const Wire::BridgeAttributes bridge{QStringLiteral("B1"), 1, QStringLiteral("BRIDGE-1"), QStringLiteral("AUDIO"),
                                        QStringLiteral("3.1"), 8, 480, 1};
    const auto b = Wire::decodeBridgeAttributes(received(Wire::bridgeAttributes(bridge)));
    QVERIFY(b.ok());
    QCOMPARE(b->id, bridge.id);
    QCOMPARE(b->state, bridge.state);
    QCOMPARE(b->softwareVersion, bridge.softwareVersion);
    QCOMPARE(b->totalPorts, bridge.totalPorts);
    QCOMPARE(b->wocNumber, bridge.wocNumber);

    const QList<Wire::ActiveConference> running{{QStringLiteral("C1"), QStringLiteral("정기총회"), "K1", "G1"},
                                                {QStringLiteral("C2"), QStringLiteral("임시회의"), "K2", "G2"}};
    const auto part = Wire::decodeConferenceList(received(Wire::conferenceListPart(1, 2, running)));
    QVERIFY(part.ok());
    QCOMPARE(part->first, 1);
    QCOMPARE(part->entries.size(), 2);
    QCOMPARE(part->entries[1].name, QStringLiteral("임시회의"));
    QCOMPARE(part->entries[1].groupKey, QStringLiteral("G2"));

    const auto ops = Wire::decodeOperatorList(
        received(Wire::operatorList({{QStringLiteral("O1"), QStringLiteral("이서연"), QStringLiteral("0")}})));
    QVERIFY(ops.ok());
    QCOMPARE(ops->entries.size(), 1);
    QCOMPARE(ops->entries[0].name, QStringLiteral("이서연"));

    const auto op = Wire::decodeOperatorAttributes(received(
        Wire::operatorAttributes(QStringLiteral("B1"), QStringLiteral("C1"), QStringLiteral("O1"),
                                 QStringLiteral("console"), QStringLiteral("Lee"), 3)));
    QVERIFY(op.ok());
    QCOMPARE(op->form, 1);
    QCOMPARE(op->id, QStringLiteral("O1"));
    QCOMPARE(op->name, QStringLiteral("Lee"));
    QCOMPARE(op->level, 3);

    // The separate participant "p9" must not turn up among the queued ids, which hold just the
    // list passed last.
    const auto queue =
        Wire::decodeQuestionQueue(received(Wire::questionQueue(true, QStringLiteral("p9"), {"p1", "p2"})));
    QVERIFY(queue.ok());
    QCOMPARE(queue->form, 2);
    QCOMPARE(queue->ids, (QStringList{"p1", "p2"}));

    // A blank answer leaves its slot out; slots past the reader's limit are not read.
    const auto setUp = Wire::decodeVoteState(
        received(Wire::voteConfiguration(QStringLiteral("찬성하십니까"), {"예", "", "아니오", "기권"})), 3);
    QVERIFY(setUp.ok());
    QCOMPARE(setUp->question, QStringLiteral("찬성하십니까"));
    QCOMPARE(setUp->answers.size(), 2);
    QCOMPARE(setUp->answers[1], (std::pair<int, QString>(3, QStringLiteral("아니오"))));

    // The missing second count leaves a gap in the same way: the counts 4 and 7 come back as slots
    // 1 and 3, and 12 is the number that has not voted.
    const auto counts = Wire::decodeVoteState(received(Wire::voteCounts(true, 12, {4, std::nullopt, 7})), 9);
    QVERIFY(counts.ok());
    QVERIFY(counts->over);
    QCOMPARE(counts->notVoted, std::optional<int>(12));
    QCOMPARE(counts->counts.size(), 2);
    QCOMPARE(counts->counts[1].slot, 3);
    QCOMPARE(counts->counts[1].count, 7);
}

// The decoders need no windows, so the test runs with a QCoreApplication and works without a
// display.
QTEST_GUILESS_MAIN(WireMessagesTest)
#include "tst_wire_messages.moc"
