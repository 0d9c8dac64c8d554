// Routing of received envelopes by family, the bridge and conference tables, the
// control replies, and what happens to envelopes that do not fit.
#include "base/Cp949.h"
#include "link/BridgeLink.h"
#include "wire/WideText.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QtTest>

// Routes bridge, conference and operator envelopes and checks the keys, tables, dialogs and close
// requests that come of them. Two paths lead in: the fixture's route(), whose results are read
// straight afterwards, and framed bytes given to a BridgeLink, which queues them and posts
// data-ready, so the effects show only once the event loop runs and those tests wait with QTRY_
// macros. A test builds its own fixture, link or pane, so none depends on what another left
// behind.
class TstRouter : public QObject
{
    Q_OBJECT
private slots:
    void channelKeysAndConferenceAttributes();
    void rejectionClosesAfterTheDrain();
    void closingWhileABoxIsOpenInADrain();
    void badEnvelopesAreDroppedAndTheRestRouted_data();
    void badEnvelopesAreDroppedAndTheRestRouted();
    void floodOfErrorsShowsOneBox();
    void bridgeAndConferenceTables();
    void watchedConferenceEndingClosesTheConsole();
    void operatorAttributes();
    void linkPostsDataReadyOncePerBurst();
    void sendOnClosedLinkReturnsAtOnce();
    void logPaneKeepsAtMost201Lines();
    void envelopeRoutedDuringAHandlerLeavesItsFieldsAlone();
    void commandsOfEveryLengthReachTheirOwnHandler();
};

// Envelopes cross the wire in CP949.
static QByteArray wire(const char *utf8)
{
    return Cp949::encode(QString::fromUtf8(utf8));
}

// Writes the entry count into field 6, counting from 0, and the entries after it, so count and
// entries agree unless a test alters the result. One entry C9, "", K9, G with flag 1 gives
// B1~3~BV.B.ACL~1~1~0~1~C9~~K9~G.
static QByteArray acl(const QByteArray &flag, const QList<QByteArrayList> &entries)
{
    QByteArray e = "B1~3~BV.B.ACL~1~" + flag + "~0~" + QByteArray::number(entries.size());
    for (const auto &entry : entries) e += "~" + entry.join('~');
    return e;
}

void TstRouter::channelKeysAndConferenceAttributes()
{
    SessionFixture fx;
    QSignalSpy name(&fx.session.header, &ConferenceHeader::confNameChanged);
    // The blanks around KC must not become part of the stored key. The key lands in the slot of
    // the command's family: 1 for BV, 2 for ACV, 3 for ACC.
    fx.route({"KB~1~BV.SA", " KC ~1~ACC.SA~x", "KV~1~ACV.SA~1~2",
              "KV~2~ACV.A~2~" + WideText::encode("다른이름"),
              "KV~3~ACV.A~1~" + WideText::encode("정기총회") + "~a~b~c~d~e~f~g~50"});
    QCOMPARE(fx.link.key(1), QStringLiteral("KB"));
    QCOMPARE(fx.link.key(3), QStringLiteral("KC"));
    QCOMPARE(fx.link.key(2), QStringLiteral("KV"));
    QCOMPARE(fx.session.header.confName(), QStringLiteral("정기총회"));
    QCOMPARE(name.size(), 1); // form 2 changes nothing
    // The 50 is field 12 of the form 1 envelope, eight places after the name in field 4.
    QCOMPARE(fx.session.header.qtyconf(), QStringLiteral("0 / 50 명"));
    QCOMPARE(fx.dialogs.errorBoxes.size() + fx.session.reporter.reportedCount(), 0);
}

void TstRouter::rejectionClosesAfterTheDrain()
{
    SessionFixture fx;
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", 9); // never opened: fed by hand
    QSignalSpy closed(&fx.session.lifecycle, &Lifecycle::closeRequested);
    // Both frames go in with one call, so they share a drain: the rejection is handled first, and
    // the key behind it shows whether the drain went on.
    sock->acceptBytes(FrameCodec::frameEnvelope("0~1~-LS.CS~ACV") + FrameCodec::frameEnvelope("KB~2~BV.SA"));
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(fx.dialogs.errors, QStringList{"해당 회의는 진행 할 수 없습니다. 관리자에게 문의 바랍니다."});
    QCOMPARE(sock->key(1), QStringLiteral("KB")); // the rest of the drain still ran
}

void TstRouter::closingWhileABoxIsOpenInADrain()
{
    // The operator closes the window while the rejection box of a drain is open: the
    // link goes away under the drain, which must end without touching it.
    SessionFixture fx;
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", 9);
    // A QPointer turns null when its object is destroyed, so the test can watch for the deletion
    // without reading a dead pointer.
    const QPointer<BridgeLink> freed(sock);
    fx.dialogs.whileOpen = [&] { fx.session.windowClosing(); };
    QSignalSpy closed(&fx.session.lifecycle, &Lifecycle::closeRequested);
    // The second frame gives the drain something left to do when the box closes, by which time the
    // link has been given up.
    sock->acceptBytes(FrameCodec::frameEnvelope("0~1~-LS.CS~ACV") + FrameCodec::frameEnvelope("KB~2~BV.SA"));
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(!fx.session.connection.sock());
    QTRY_VERIFY(freed.isNull()); // the freed link's deferred deletion runs
}

void TstRouter::badEnvelopesAreDroppedAndTheRestRouted_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no field 2") << QByteArray("garbage") << "계산 에러";
    QTest::newRow("count not a number") << QByteArray("B~1~BV.BL~1~0~x") << "변환 에러";
    // The count is raised from 1 to 3 while one entry stays: twelve fields are promised and four
    // are there. Missing fields give this caption; fields that will not convert give the other.
    QTest::newRow("fewer fields than count") << acl("1", {{"C9", "", "K9", "G"}}).replace("~1~0~1~", "~1~0~3~")
                                             << "계산 에러";
    // ZZZZ stands in the name's field 4 and 50 still in field 12, so the text is the only thing
    // wrong.
    QTest::newRow("bad wide text") << QByteArray("KV~3~ACV.A~1~ZZZZ~~~~~~~~50") << "변환 에러";
    QTest::newRow("bad form") << QByteArray("K~1~ACC.A~one") << "변환 에러";
}

void TstRouter::badEnvelopesAreDroppedAndTheRestRouted()
{
    QFETCH(QByteArray, bad);
    QFETCH(QString, caption);
    SessionFixture fx;
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", 9);
    sock->acceptBytes(FrameCodec::frameEnvelope(bad) + FrameCodec::frameEnvelope("KC~1~ACC.SA"));
    QTRY_COMPARE(fx.dialogs.errorBoxes.size(), 1);
    // The scripted dialogs record a box as caption, "|" and text, so the prefix pins the caption
    // without fixing the wording.
    QVERIFY2(fx.dialogs.errorBoxes[0].startsWith(caption + "|"), qPrintable(fx.dialogs.errorBoxes[0]));
    QCOMPARE(sock->key(3), QStringLiteral("KC"));
    QCOMPARE(sock->queueCount(), 0);
    QVERIFY(!sock->postedFlag()); // data-ready is never left stuck
    // A second burst shows that the link posts again after an error; with the posted flag stuck,
    // these bytes would stay in the queue.
    sock->acceptBytes(FrameCodec::frameEnvelope("KB~1~BV.SA"));
    QTRY_COMPARE(sock->key(1), QStringLiteral("KB"));
}

void TstRouter::floodOfErrorsShowsOneBox()
{
    SessionFixture fx;
    BridgeLink *sock = fx.session.connection.createLink("127.0.0.1", 9);
    QByteArray burst;
    for (int i = 0; i < 1000; ++i) burst += FrameCodec::frameEnvelope("K~" + QByteArray::number(i) + "~ACC.A~x");
    sock->acceptBytes(burst);
    QTRY_COMPARE(fx.session.reporter.reportedCount(), 1000);
    // The count can reach 1000 while the box is still pending, so wait for it before counting
    // boxes.
    QTRY_VERIFY(!fx.session.reporter.boxPending());
    QCOMPARE(fx.dialogs.errorBoxes.size(), 1);
    // 1000 errors less the one the box shows leaves 999 others.
    QVERIFY(fx.dialogs.errorBoxes[0].contains("외 999건"));
}

void TstRouter::bridgeAndConferenceTables()
{
    SessionFixture fx;
    BridgeDirectory &dir = fx.session.directory;
    // Field 6 is the count, 2, and the ids follow it, the first with blanks to be trimmed. The
    // second envelope then fills in the row of bridge 2; its empty last fields must not raise an
    // error.
    fx.route({"B~1~BV.BL~x~1~0~2~ 1 ~2", wire("B~2~BV.B.A~2~x~~ 정상 ~T~v1~~~")});
    QCOMPARE(dir.bridges.size(), size_t(2));
    QCOMPARE(dir.bridges[0].BridgeId, QStringLiteral("1"));
    QCOMPARE(dir.bridges[1].BrName, QStringLiteral("정상"));
    QCOMPARE(dir.bridges[1].MaxWocs, 0);
    // A bridge the console does not list is ignored before its fields are read.
    fx.route(wire("B~2~BV.B.A~99~x~notanumber~ 다른 ~T~v1~x~~"));
    QCOMPARE(fx.session.reporter.reportedCount(), 0);
    QCOMPARE(dir.bridges.size(), size_t(2));
    // The rows 1 and 2 become 2 and 7: the deleted one closes up and the added one goes last, so 7
    // is found at index 1.
    fx.route({"B~3~BV.B.DEL~1", "B~4~BV.B.ADD~7"});
    QCOMPARE(dir.bridges.size(), size_t(2));
    QCOMPARE(dir.bridges[1].BridgeId, QStringLiteral("7"));

    const QByteArray name = WideText::encode("주주총회");
    fx.route(acl("1", {{"C1", name, "KeyOne", "G"}, {"C2", name, "KeyTwo", "G"}}));
    QVERIFY(fx.session.directory.conferenceListFlag);
    QCOMPARE(dir.findConfIdByKey("KEYTWO"), QStringLiteral("C2")); // letter case ignored
    QCOMPARE(dir.activeConferences[0].ConfName, QStringLiteral("주주총회"));
    // A change to a conference that is not listed adds no row, hence the empty answer for its key
    // and the count of 3, not 4, after C3 is added.
    fx.route("B~5~BV.B.AC.MOD~x~C9~" + name + "~K9~G");
    QCOMPARE(dir.findConfIdByKey("K9"), QString());
    fx.route("B~6~BV.B.AC.ADD~x~C3~~K3~G");
    QCOMPARE(dir.activeConferences.size(), size_t(3));
    // Cleared by hand so that the next check proves an empty list sets it too. That list also
    // replaces the three rows already there.
    fx.session.directory.conferenceListFlag = false;
    fx.route(acl("1", {}));
    QVERIFY(fx.session.directory.conferenceListFlag);
    QVERIFY(dir.activeConferences.empty());
}

void TstRouter::watchedConferenceEndingClosesTheConsole()
{
    SessionFixture fx;
    QSignalSpy closed(&fx.session.lifecycle, &Lifecycle::closeRequested);
    fx.session.values.confId = "C1";
    fx.route({acl("1", {{"C1", "", "K1", ""}, {"C2", "", "K2", ""}}), "B~1~BV.B.AC.DEL~x~C2", "B~1~BV.B.AC.DEL~x~c1"});
    QCOMPARE(fx.session.directory.activeConferences.size(), size_t(0));
    QVERIFY(fx.dialogs.informs.isEmpty()); // "c1" removed the row but is not the watched id exactly
    // The list is sent again because the row of C1 is already gone; this time the id matches the
    // watched one in case as well.
    fx.route({acl("1", {{"C1", "", "K1", ""}}), "B~1~BV.B.AC.DEL~x~C1"});
    QCOMPARE(fx.dialogs.informs, QStringList{"회의가 종료되었습니다."});
    QTRY_COMPARE(closed.size(), 1);
}

void TstRouter::operatorAttributes()
{
    SessionFixture fx;
    const OperatorRecord &op = fx.session.operators.currentOperator;
    // Form 1 carries the id in field 6, the name in field 8 and a number in field 9; form 2
    // carries numbers in fields 4 and 5. The sum below is 3 + 4 + 5 = 12.
    fx.route({wire("K~1~ACC.A~1~a~b~OP7~s~ 운영자 ~3"), "K~2~ACC.A~2~4~5"});
    QCOMPARE(op.operatorId, QStringLiteral("OP7"));
    QCOMPARE(op.operatorName, QStringLiteral("운영자"));
    QCOMPARE(op.form1Field9 + op.form2Field4 + op.form2Field5, 12);
    // A new form 1 starts the record afresh: the 4 that form 2 left must not pass to the next
    // operator.
    fx.route("K~3~ACC.A~1~a~b~OP8~s~n~1");
    QCOMPARE(op.form2Field4, 0);
    fx.route({"K~4~ACC.C.ACTIVATE~ C5 ", "K~5~ACC.C.CREATE~C6"});
    QCOMPARE(fx.session.values.confId, QStringLiteral("C6"));
    // An id of blanks trims to nothing and clears the conference, rather than leaving C6 in place.
    fx.route("K~6~ACC.C.ACTIVATE~  ");
    QVERIFY(fx.session.values.confId.isEmpty());
}

void TstRouter::linkPostsDataReadyOncePerBurst()
{
    SessionFixture fx;
    BridgeLink sock("127.0.0.1", 9);
    QSignalSpy ready(&sock, &BridgeLink::dataReady);
    // Three frames arrive before the event loop runs, so a single data-ready has to stand for
    // them.
    for (int i = 0; i < 3; ++i) sock.acceptBytes(FrameCodec::frameEnvelope("K~" + QByteArray::number(i) + "~ACV.X"));
    QCoreApplication::processEvents();
    QCOMPARE(ready.size(), 1);
    QByteArrayView out = "unchanged";
    // The last call returns false and must leave the view alone, so it still shows the third
    // envelope. Emptying the queue also clears the posted flag, which lets the next burst post
    // again.
    while (sock.popEnvelope(out)) {}
    QCOMPARE(out.toByteArray(), QByteArray("K~2~ACV.X"));
    QVERIFY(!sock.postedFlag());
    QVERIFY(!sock.popEnvelope(out));
    QCOMPARE(out.toByteArray(), QByteArray("K~2~ACV.X"));
    sock.acceptBytes(FrameCodec::frameEnvelope("K~9~ACV.X"));
    QCoreApplication::processEvents();
    QCOMPARE(ready.size(), 2);
    // Sequence numbers start at 1 and count separately for each slot.
    QCOMPARE(sock.nextSequence(3), 1);
    QCOMPARE(sock.nextSequence(3), 2);
    QCOMPARE(sock.nextSequence(2), 1);
}

void TstRouter::envelopeRoutedDuringAHandlerLeavesItsFieldsAlone()
{
    // A handler that opens a box lets the event loop route further envelopes; when the
    // box closes, the handler's own fields must still be its own, byte for byte.
    SessionFixture fx;
    QStringList seen;
    bool nestedDone = false;
    fx.session.router.registerCommand("TEST.OUTER", [&](QByteArrayView, const FieldList &f) {
        // Kept across the nested route: if the field buffer moved or were refilled, this view
        // would show it.
        const QByteArrayView before = f.raw(3);
        seen << QString::fromLatin1(before);
        fx.route("K~2~TEST.INNER~" + QByteArray(4096, 'x') + "~tail"); // longer: would move a shared buffer
        seen << QString::fromLatin1(f.raw(3)) << QString::fromLatin1(before) << QString::fromLatin1(f.raw(4));
    });
    fx.session.router.registerCommand("TEST.INNER", [&](QByteArrayView, const FieldList &f) {
        nestedDone = f.raw(4) == "tail";
    });
    fx.route("K~1~TEST.OUTER~first~second");
    QVERIFY(nestedDone);
    QCOMPARE(seen, QStringList({"first", "first", "first", "second"}));
    fx.route("K~3~TEST.OUTER~again~more"); // the outer list is reused afterwards as before
    QCOMPARE(seen.mid(4), QStringList({"again", "again", "again", "more"}));
}

// A command is looked up by its length and first eight bytes, read in one or two loads:
// names of every length, differing only in their first, middle or last byte, each
// reach their own handler.
void TstRouter::commandsOfEveryLengthReachTheirOwnHandler()
{
    SessionFixture fx;
    Router &router = fx.session.router;
    QByteArrayList names;
    for (int length = 1; length <= 12; ++length) {
        const QByteArray same(length, 'c');
        names << "Z" + same;
        for (int at : {0, length / 2, length - 1}) {
            QByteArray other = same;
            other[at] = 'd';
            // Short names repeat themselves: at length 1 the three positions are the same byte, so
            // only Zc and Zd are kept, and no name is registered twice.
            if (!names.contains("Z" + other)) names << "Z" + other;
        }
    }
    QByteArrayList heard;
    // The name is captured by value and the list by reference, so a handler reports the name it
    // was registered under.
    for (const QByteArray &name : std::as_const(names))
        router.registerCommand(name, [&heard, name](QByteArrayView, const FieldList &) { heard << name; });
    for (const QByteArray &name : std::as_const(names)) {
        heard.clear();
        router.routeEnvelope("KV~1~" + name + "~x");
        // Comparing the whole list catches a wrong handler, a missing call and a second call
        // alike. In the 13-byte names the last byte lies beyond the first eight, so those bytes
        // and the length cannot tell them apart.
        QCOMPARE(heard, QByteArrayList{name});
    }
}

void TstRouter::sendOnClosedLinkReturnsAtOnce()
{
    // A closed link drops the bytes at once and says so, instead of retrying.
    BridgeLink sock("127.0.0.1", 9);
    QSignalSpy logged(&sock, &BridgeLink::logLine);
    QVERIFY(!sock.sendFrames(FrameCodec::frameEnvelope("K~1~ACC.C.MUTE~1")));
    // A single log line also means a single attempt.
    QCOMPARE(logged.size(), 1);
}

void TstRouter::logPaneKeepsAtMost201Lines()
{
    SessionFixture quiet(false);
    quiet.route("KB~1~BV.SA");
    QVERIFY(quiet.session.log.lines().isEmpty());
    LogPane pane(true);
    for (int i = 0; i < 200; ++i) pane.show(QString::number(i));
    pane.show("200");
    QCOMPARE(pane.lines().size(), 201);
    pane.show("201");
    QCOMPARE(pane.lines().size(), 152);
    QCOMPARE(pane.lines().first(), QStringLiteral("50"));
}

// A QCoreApplication is enough: the tests need an event loop for posted signals and deferred
// deletion, but no display, since dialogs are scripted.
QTEST_GUILESS_MAIN(TstRouter)
#include "tst_router.moc"
