// The directory import against directory servers on the loopback: the groups and
// then the people, filtering, ticking, the question, the import, and every way the
// server can fail while the window keeps what it has.
#include "DirectoryServer.h"
#include "ImportFixture.h"
#include "base/Cp949.h"
#include "wire/FieldList.h"
#include "wire/WideText.h"

#include <QtTest>

using Answer = RawServer::Answer;

namespace {

// The numbers skip 2 on purpose: the second entry is group 3, so a test that mixed up list
// position and group number would fail.
const QByteArray kGroups = Cp949::encode(QStringLiteral("1|영업부\r\n3|개발부\r\n"));
// Columns are group number, person number, group name, name, phone and four notes. The second row
// has blanks around its last note, which must be trimmed, and the fourth has neither name nor
// phone but is still a valid person.
const QByteArray kPeople = Cp949::encode(QStringLiteral("1|11|영업부|김영업|0101111|오르반타|과장|영업 담당|첫째\r\n"
                                                        "3|31|개발부|이개발|0103131|오르반타|대리|| 둘째 \r\n"
                                                        "1|12|영업부|박영업|0101212|||||셋째\r\n"
                                                        "3|32|개발부||||||넷째\r\n"));

// The encoded bytes are taken as Latin-1, one character per byte, so the result can be joined into
// an expected envelope and compared as text.
QString wide(const QString &text)
{
    return QString::fromLatin1(WideText::encode(text));
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the test of
// the same name, which then runs once per row. Each test builds its own server and fixture, so no
// ticks, boxes or sequence numbers carry over.
class TestDirectoryImport : public QObject
{
    Q_OBJECT
private slots:
    void loadsGroupsThenPeople();
    void importsTickedPeopleOfTheShownGroup();
    void answeredNoKeepsTheWindow();
    void okWithNothingTicked();
    void detailsWithControlCharactersKeepOnlyThatPersonOut();
    void aLargeDirectoryGoesInSlicesAndInOrder();
    void unreadableLinesAreCountedOnce();
    void groupsPastTheCapAreCountedUnreadable();
    void failures_data();
    void failures();
    void onlySuccessIsAnAnswer_data();
    void onlySuccessIsAnAnswer();
    void timeoutReadsInWholeSeconds_data();
    void timeoutReadsInWholeSeconds();
    void cancelStopsLoading();
    void redirectIsNotFollowed();
    void addressThatIsNotAWebServer_data();
    void addressThatIsNotAWebServer();
};

void TestDirectoryImport::loadsGroupsThenPeople()
{
    DirectoryServer server;
    QVERIFY(server.port);
    server.bodies["/getGroup.php"] = kGroups;
    server.bodies["/getUser.php"] = kPeople;
    Import im(server.url());
    QSignalSpy loading(im.core.get(), &DirectoryImport::loadingChanged);
    QVERIFY(im.load());
    QCOMPARE(loading.size(), 2); // on, then off once both lists are in
    QCOMPARE(server.asked, (QStringList{"/getGroup.php?no=42", "/getUser.php?no=42"}));
    // value() gives an empty array when the request never came, so a lost request fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(server.accept.value(0), QByteArray("text/html, */*"));
    QCOMPARE(server.agent.value(1), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(im.groups(), (QStringList{QStringLiteral("1=영업부"), QStringLiteral("3=개발부")}));
    QCOMPARE(im.core->mdUser().shownCount(), 4);
    QCOMPARE(im.shownName(1), QStringLiteral("이개발"));
    QVERIFY(im.dialogs.errors.isEmpty());

    // The argument is a position in the group box, not a group number: 0 is everyone, 1 is group 1
    // and 2 is group 3. Shown positions are counted anew under the filter, so 이개발 moves from
    // position 1 to 0.
    im.core->cbGroupChange(2);
    QCOMPARE(im.core->mdUser().shownCount(), 2);
    QCOMPARE(im.shownName(0), QStringLiteral("이개발"));
    im.core->cbGroupChange(0);
    QCOMPARE(im.core->mdUser().shownCount(), 4);
    // Narrowing to group 1 first gives the next call something to undo; from the full list, a call
    // that did nothing would pass as well.
    im.core->cbGroupChange(1);
    im.core->cbGroupChange(-1); // no entry picked
    QCOMPARE(im.core->mdUser().shownCount(), 4);
}

void TestDirectoryImport::importsTickedPeopleOfTheShownGroup()
{
    DirectoryServer server;
    server.bodies["/getGroup.php"] = kGroups;
    server.bodies["/getUser.php"] = kPeople;
    Import im(server.url());
    QVERIFY(im.load());
    im.core->toggleTick(0);  // 김영업, group 1: hidden by the filter below, not imported
    im.core->cbGroupChange(2); // 개발부
    // tickAll inverts the shown rows, so it ticks both here only because neither was ticked
    // before.
    im.core->tickAll();   // both of group 3
    // Uses up number 1, so the two requests must go on with 2 and 3 from the link's own counter
    // rather than start at 1.
    im.link.nextSequence(Slot::Control);
    im.dialogs.answers = {true};
    QVERIFY(im.core->confirm());
    QCOMPARE(im.core->importTicked(im.sending), 2);

    // Fields are separated by ~, and an empty one keeps its place: 이개발 has no third note, hence
    // the two separators in a row before 둘째. 넷째 has only the fourth note, which leaves seven
    // separators between the 0 and that note.
    const QStringList expected{
        "KC~2~ACC.P.CREATE~C7~" + wide("이개발") + "~" + wide("0103131") + "~0~~~~" + wide("오르반타") + "~" +
            wide("대리") + "~~" + wide("둘째"),
        "KC~3~ACC.P.CREATE~C7~~~0~~~~~~~" + wide("넷째"), // empty name and phone are sent all the same
    };
    QStringList sent;
    for (const QByteArray &e : im.link.envelopes) sent << Cp949::decode(e);
    QCOMPARE(sent, expected);
    // The log holds the envelope text in readable form behind "S : ", one line per request and in
    // sending order.
    QCOMPARE(im.log.lines(), (QStringList{"S : " + expected[0], "S : " + expected[1]}));
}

void TestDirectoryImport::answeredNoKeepsTheWindow()
{
    DirectoryServer server;
    server.bodies["/getGroup.php"] = kGroups;
    server.bodies["/getUser.php"] = kPeople;
    Import im(server.url());
    QVERIFY(im.load());
    im.core->toggleTick(1);
    im.dialogs.answers = {false};
    QVERIFY(!im.core->confirm());
    QCOMPARE(im.dialogs.questions, QStringList{QStringLiteral("선택한 사용자를 회의에 참석 시키겠습니까?")});
    // The tick must survive the refusal, so the user can change the choice and confirm again
    // without starting over.
    QVERIFY(im.core->mdUser().shown(1).chk);
    QVERIFY(im.link.envelopes.isEmpty());
}

void TestDirectoryImport::okWithNothingTicked()
{
    DirectoryServer server;
    server.bodies["/getGroup.php"] = kGroups;
    server.bodies["/getUser.php"] = kPeople;
    Import im(server.url());
    QVERIFY(im.load());
    // Two presses invert each row twice and leave all four unticked, a state reached through
    // ticking and not just the one after loading.
    im.core->tickAll();
    im.core->tickAll();
    im.dialogs.answers = {true};
    QVERIFY(im.core->confirm());
    QCOMPARE(im.core->importTicked(im.sending), 0);
    QVERIFY(im.link.envelopes.isEmpty());
    // Still 0, so the empty import did not take a sequence number either; a number used without a
    // request would leave a gap.
    QCOMPARE(im.link.lastSeq(Slot::Control), 0);
}

void TestDirectoryImport::detailsWithControlCharactersKeepOnlyThatPersonOut()
{
    // A note carrying a control character is refused by the request check; the
    // people after it are still added, and the box names whom it left out.
    DirectoryServer server;
    server.bodies["/getGroup.php"] = kGroups;
    // Only the second person's first note holds the control character, which puts the refusal
    // between two good people and shows that the run goes on after it.
    server.bodies["/getUser.php"] = Cp949::encode(QStringLiteral("1|11|영업부|김영업|0101111|||||\r\n"
                                                                 "1|12|영업부|박영업|0101212|회\x01사||||\r\n"
                                                                 "1|13|영업부|최영업|0101313|||||\r\n"));
    Import im(server.url());
    QVERIFY(im.load());
    im.core->tickAll(); // all three
    im.dialogs.answers = {true};
    QVERIFY(im.core->confirm());
    // The result counts the ticked people handed over, refused ones included: 3 here, although
    // only 2 envelopes reach the link.
    QCOMPARE(im.core->importTicked(im.sending), 3);
    QCOMPARE(im.link.envelopes.size(), 2);
    // Field 1 of an envelope is the sequence number and field 4 the name, as in the text
    // KC~number~command~C7~name.
    QCOMPARE(FieldList(im.link.envelopes[0]).wide(4), QStringLiteral("김영업"));
    QCOMPARE(FieldList(im.link.envelopes[1]).integer(1), 2); // no number lost to the refused one
    QCOMPARE(FieldList(im.link.envelopes[1]).wide(4), QStringLiteral("최영업"));
    QCOMPARE(im.dialogs.errors,
             QStringList{QStringLiteral("1명은 정보에 제어 문자가 있어 추가하지 않았습니다.\r첫 번째 : 박영업")});
}

void TestDirectoryImport::aLargeDirectoryGoesInSlicesAndInOrder()
{
    // Too many for one slice of the window's time: the requests follow over several,
    // one number each in the people's order, the refused one in the middle left out.
    constexpr int kPeople = 20000, kRefused = 12345;
    QString lines;
    // %1 fills the person number, the name and the phone alike, so each row can be told from its
    // name: i = 7 gives 참석자7 with phone 0107. Only row 12345 gets a note with a control character.
    for (int i = 0; i < kPeople; ++i)
        lines += QStringLiteral("1|%1|영업부|참석자%1|010%1|%2||||\r\n").arg(i).arg(i == kRefused ? "회\x01사" : "");
    DirectoryServer server;
    server.bodies["/getGroup.php"] = kGroups;
    server.bodies["/getUser.php"] = Cp949::encode(lines);
    Import im(server.url());
    QVERIFY(im.load());
    im.core->tickAll();
    im.dialogs.answers = {true};
    QVERIFY(im.core->confirm());
    // The count is known at once and covers all 20000, while most of the requests have yet to be
    // sent.
    QCOMPARE(im.core->importTicked(im.sending), kPeople);
    QVERIFY(!im.jobs.idle()); // the rest comes between events
    // The remaining slices must not reach back into the import. What they do need, the sender, the
    // jobs and the link, belongs to the fixture and lives on.
    im.core.reset(); // the window and its import may go at once
    QTRY_VERIFY_WITH_TIMEOUT(im.jobs.idle(), 60000);
    QCOMPARE(im.link.envelopes.size(), kPeople - 1);
    // Numbers run on without a gap while names skip the refused person: envelope 12344 has number
    // 12345 and 참석자12344, and envelope 12345 has number 12346 and 참석자12346.
    for (int k = 0; k < kPeople - 1; ++k) {
        const FieldList f(im.link.envelopes[k]);
        QCOMPARE(f.integer(1), k + 1);
        QCOMPARE(f.wide(4), QStringLiteral("참석자%1").arg(k < kRefused ? k : k + 1));
    }
    QCOMPARE(im.dialogs.errors,
             QStringList{QStringLiteral("1명은 정보에 제어 문자가 있어 추가하지 않았습니다.\r첫 번째 : 참석자%1").arg(kRefused)});
}

void TestDirectoryImport::unreadableLinesAreCountedOnce()
{
    DirectoryServer server;
    server.bodies["/getGroup.php"] = "1|a\r\n";
    // Lines two and four fail, the first for its group number x and the other for its person
    // number y. The second also has too few columns but still counts as one line.
    server.bodies["/getUser.php"] = "1|1|a|b|c|d|e|f|g\r\nx|2|bad\r\n1|3|a|b|c|d|e|f|g\r\n1|y|a|b|c|d|e|f|g\r\n";
    Import im(server.url());
    QVERIFY(im.load());
    QCOMPARE(im.core->mdUser().size(), 2);
    QCOMPARE(im.dialogs.errors,
             QStringList{QStringLiteral("참석자명단에서 2줄을 읽지 못했습니다.\r읽지 못한 첫 줄 : x|2|bad")});
    // One log line for two bad ones: as in the box, only the first is quoted.
    QCOMPARE(im.log.lines(), QStringList{QStringLiteral("참석자명단 읽기 실패 : x|2|bad")});
}

void TestDirectoryImport::groupsPastTheCapAreCountedUnreadable()
{
    DirectoryServer server;
    QByteArray groups = "\r\n"; // an empty line before the cap is the first one named
    // Two groups more than fit, which with the empty line makes the three unreadable lines the box
    // reports.
    for (int g = 1; g <= DirectoryReader::kMaxGroups + 2; ++g)
        groups += QByteArray::number(g) + "|g\r\n";
    server.bodies["/getGroup.php"] = groups;
    server.bodies["/getUser.php"] = kPeople;
    Import im(server.url());
    QVERIFY(im.load());
    // Both sides are cast because QCOMPARE wants the same type on each.
    QCOMPARE(qsizetype(im.core->groups().size()), qsizetype(DirectoryReader::kMaxGroups));
    QCOMPARE(im.core->mdUser().size(), 4); // the people are read all the same
    QCOMPARE(im.dialogs.errors,
             QStringList{QStringLiteral("그룹 목록에서 3줄을 읽지 못했습니다.\r읽지 못한 첫 줄 : (빈 줄)")});
}

// Each row sets up one way to fail and says which request fails, the cause shown to the user and
// the groups that remain. Rows that fail on the people keep 7=g, since the groups had already been
// read by then.
void TestDirectoryImport::failures_data()
{
    QTest::addColumn<std::function<Answer(const QByteArray &)>>("server");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QString>("failing"); // the script whose request failed
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("groups");

    // The body 7|g plus its line feed is exactly the announced 4 bytes, so the groups request
    // succeeds and the failure can only come from the people.
    const QByteArray groups = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n7|g\n";
    // Builds a server that answers the groups properly and gives the supplied answer to whatever
    // else is asked. Both values are captured by copy, as the function outlives this call inside
    // the test table.
    auto groupsThen = [groups](Answer people) {
        return std::function<Answer(const QByteArray &)>([groups, people](const QByteArray &head) {
            return head.startsWith("GET /getGroup.php") ? Answer{groups} : people;
        });
    };
    // An empty answer makes RawServer write nothing and keep the connection open, so only the
    // time-out can end the request.
    QTest::newRow("groups never answered")
        << std::function<Answer(const QByteArray &)>([](const QByteArray &) { return Answer{}; })
        << DirectoryImport::kMaxAnswerBytes << "getGroup.php"
        << QStringLiteral("1초 안에 응답이 오지 않았습니다") << QStringList();
    // Two of the announced 100 bytes arrive and the connection stays open, so a started body must
    // not be taken for a finished one.
    QTest::newRow("people trickle past the time-out")
        << groupsThen(Answer{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1|", false})
        << DirectoryImport::kMaxAnswerBytes << "getUser.php"
        << QStringLiteral("1초 안에 응답이 오지 않았습니다") << QStringList{"7=g"};
    QTest::newRow("status other than success")
        << groupsThen(Answer{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!"})
        << DirectoryImport::kMaxAnswerBytes << "getUser.php" << QStringLiteral("서버가 오류로 응답했습니다 (HTTP 500)")
        << QStringList{"7=g"};
    QTest::newRow("groups not found")
        << std::function<Answer(const QByteArray &)>([](const QByteArray &) {
               return Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
           })
        << DirectoryImport::kMaxAnswerBytes << "getGroup.php" << QStringLiteral("서버가 오류로 응답했습니다 (HTTP 404)")
        << QStringList();
    // The 19 bytes sent form a whole, readable person, but the connection closes 81 bytes short.
    // The test expects an empty people table, so a partial answer must be dropped as a whole.
    QTest::newRow("truncated body")
        << groupsThen(Answer{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1|1|a|b|c|d|e|f|g\r\n"})
        << DirectoryImport::kMaxAnswerBytes << "getUser.php" << QStringLiteral("응답이 끝나기 전에 연결이 끊겼습니다")
        << QStringList{"7=g"};
    // The header announces 2000 bytes against a limit of 1000, so the size is known before the
    // body is read.
    QTest::newRow("announced above the limit")
        << groupsThen(Answer{RawServer::ok(QByteArray(2000, 'x'))}) << qint64(1000) << "getUser.php"
        << QStringLiteral("응답이 허용된 크기(1000바이트)를 넘었습니다") << QStringList{"7=g"};
    // Without a Content-Length the size shows only as the bytes come in, so the limit has to be
    // checked against what has been received.
    QTest::newRow("unannounced, above the limit")
        << groupsThen(Answer{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(5000, 'x')}) << qint64(1000)
        << "getUser.php" << QStringLiteral("응답이 허용된 크기(1000바이트)를 넘었습니다") << QStringList{"7=g"};
}

void TestDirectoryImport::failures()
{
    QFETCH(std::function<Answer(const QByteArray &)>, server);
    QFETCH(qint64, maxBytes);
    QFETCH(QString, failing);
    QFETCH(QString, cause);
    QFETCH(QStringList, groups);
    RawServer raw(server);
    QVERIFY(raw.tcp.isListening());
    // The short time-out keeps the silent rows quick; 300 ms is still reported as 1초, which is
    // what their causes expect.
    Import im(raw.url(), 300);
    im.core->setMaxAnswerBytes(maxBytes);
    QVERIFY(im.load());
    QCOMPARE(im.dialogs.errors.size(), 1);
    const QString what = failing == "getGroup.php" ? QStringLiteral("그룹 목록") : QStringLiteral("참석자명단");
    // The server address already ends in a slash, so %2%3 joins it to the script name without
    // another.
    QCOMPARE(im.dialogs.errors[0], QStringLiteral("%1을 가져오지 못했습니다.\r서버 : %2%3?no=42\r원인 : %4")
                                       .arg(what, raw.url(), failing, cause));
    QCOMPARE(im.groups(), groups);
    QCOMPARE(im.core->mdUser().size(), 0);
    // Without the groups the people are not asked for.
    QCOMPARE(raw.asked.size(), failing == "getGroup.php" ? 1 : 2);
}

// Walks the status codes around the success range. The groups request gets the row's answer; an
// empty cause means it must be read as an answer, and any other text is the reason the box must
// give.
void TestDirectoryImport::onlySuccessIsAnAnswer_data()
{
    QTest::addColumn<QByteArray>("answer"); // to the groups request
    QTest::addColumn<QString>("cause");     // empty: read as an answer
    QTest::addColumn<QStringList>("groups");

    // Shared by the rows that differ only in their status line. It carries a readable group, so an
    // import that ignored the status would show 7=g and fail the row.
    const QByteArray body = "Content-Length: 4\r\nConnection: close\r\n\r\n7|g\n";
    QTest::newRow("200") << "HTTP/1.1 200 OK\r\n" + body << QString() << QStringList{"7=g"};
    // A success without a body is an empty list and not an error, and the people are still asked
    // for.
    QTest::newRow("204, no groups") << QByteArray("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n")
                                    << QString() << QStringList();
    QTest::newRow("300") << "HTTP/1.1 300 Multiple Choices\r\n" + body
                         << QStringLiteral("서버가 오류로 응답했습니다 (HTTP 300)") << QStringList();
    // A redirect is reported with its target, so the user can see where the server wanted to send
    // the request; 300 and 304 name no target and get the plain error text.
    QTest::newRow("301 names where")
        << "HTTP/1.1 301 Moved Permanently\r\nLocation: https://directory.example/new/getGroup.php\r\n" + body
        << QStringLiteral(
               "서버가 다른 주소로 안내했습니다 (HTTP 301, https://directory.example/new/getGroup.php)")
        << QStringList();
    QTest::newRow("304, empty") << QByteArray("HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n")
                                << QStringLiteral("서버가 오류로 응답했습니다 (HTTP 304)") << QStringList();
    QTest::newRow("404") << "HTTP/1.1 404 Not Found\r\n" + body
                         << QStringLiteral("서버가 오류로 응답했습니다 (HTTP 404)") << QStringList();
    QTest::newRow("500") << "HTTP/1.1 500 Internal Server Error\r\n" + body
                         << QStringLiteral("서버가 오류로 응답했습니다 (HTTP 500)") << QStringList();
    // Only 100 of the announced bytes arrive before the connection closes. The status has to be
    // the reported cause, not the size or the early end.
    QTest::newRow("599, a body past the limit")
        << "HTTP/1.1 599 Odd\r\nContent-Length: 9999999\r\n\r\n" + QByteArray(100, 'x')
        << QStringLiteral("서버가 오류로 응답했습니다 (HTTP 599)") << QStringList();
}

void TestDirectoryImport::onlySuccessIsAnAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, cause);
    QFETCH(QStringList, groups);
    RawServer raw([answer](const QByteArray &head) {
        return head.startsWith("GET /getGroup.php") ? Answer{answer}
                                                    : Answer{RawServer::ok("1|1|g|a|p||||z\r\n")};
    });
    Import im(raw.url());
    QVERIFY(im.load());
    QCOMPARE(im.groups(), groups);
    if (cause.isEmpty()) {
        QCOMPARE(im.dialogs.errors, QStringList());
        // One person proves that the second request was made and read even when the group list was
        // empty.
        QCOMPARE(im.core->mdUser().size(), 1);
        return;
    }
    QCOMPARE(
        im.dialogs.errors,
        QStringList{QStringLiteral("그룹 목록을 가져오지 못했습니다.\r서버 : %1getGroup.php?no=42\r원인 : %2")
                        .arg(raw.url(), cause)});
    QCOMPARE(raw.asked.size(), 1);
    QCOMPARE(im.core->mdUser().size(), 0);
}

void TestDirectoryImport::timeoutReadsInWholeSeconds_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("cause");
    QTest::newRow("default") << 10000 << QStringLiteral("10초 안에 응답이 오지 않았습니다");
    // Plain rounding would give 0 seconds here, so the text has a floor of one second.
    QTest::newRow("below half a second") << 300 << QStringLiteral("1초 안에 응답이 오지 않았습니다");
    QTest::newRow("rounds down") << 1499 << QStringLiteral("1초 안에 응답이 오지 않았습니다");
    // The half second is the turning point: 1499 ms reads as 1 and 1500 ms as 2.
    QTest::newRow("rounds up") << 1500 << QStringLiteral("2초 안에 응답이 오지 않았습니다");
    QTest::newRow("an hour") << 3600000 << QStringLiteral("3600초 안에 응답이 오지 않았습니다");
}

void TestDirectoryImport::timeoutReadsInWholeSeconds()
{
    QFETCH(int, ms);
    QFETCH(QString, cause);
    QCOMPARE(DirectoryFetch::timeoutCause(ms), cause);
}

void TestDirectoryImport::cancelStopsLoading()
{
    RawServer raw([](const QByteArray &) { return Answer{}; });
    Import im(raw.url(), 200);
    im.core->startLoading();
    QVERIFY(im.core->loading());
    // The request must have reached the server before the cancel, or there might be no connection
    // whose end could be counted below.
    QVERIFY(QTest::qWaitFor([&] { return raw.asked.size() == 1; }, 10000));
    im.core->cancel();
    // Checked without running the event loop: cancel must turn loading off before it returns.
    QVERIFY(!im.core->loading());
    QTRY_COMPARE_WITH_TIMEOUT(raw.closed, 1, 10000); // the request is ended on the wire
    // A probe with a longer time-out, started after the cancel: once it has timed out,
    // the cancelled request's time-out is past too, and it reported nothing.
    Import probe(raw.url(), 600);
    // The probe waits 600 ms against the cancelled request's 200, so its error box marks a moment
    // at which a late time-out report would already have shown up.
    probe.core->startLoading();
    QTRY_COMPARE_WITH_TIMEOUT(probe.dialogs.errors.size(), 1, 30000);
    QVERIFY(probe.dialogs.errors[0].endsWith(DirectoryFetch::timeoutCause(600)));
    QVERIFY(im.dialogs.errors.isEmpty());
    QVERIFY(!im.core->loading());
}

void TestDirectoryImport::redirectIsNotFollowed()
{
    // The server points at itself, where the groups would be there for the taking.
    RawServer raw([](const QByteArray &) { return Answer{}; });
    // Set after construction because the answer contains the server's own address, whose port is
    // known only once it listens.
    raw.answer = [&raw](const QByteArray &head) {
        // Gives a good group list at the new address, so following the redirect would succeed and
        // show up in both the groups and the requests.
        if (head.startsWith("GET /moved/")) return Answer{RawServer::ok("7|g\n")};
        return Answer{"HTTP/1.1 302 Found\r\nLocation: " + raw.url().toLatin1() +
                      "moved/getGroup.php\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
    };
    Import im(raw.url());
    QVERIFY(im.load());
    QCOMPARE(raw.asked, QStringList{"GET /getGroup.php?no=42 HTTP/1.1"});
    QVERIFY(im.core->groups().empty());
    QCOMPARE(im.dialogs.errors.size(), 1);
    // %1 stands twice in the text and both are replaced by the server address, once for the
    // request and once for the redirect's target.
    QCOMPARE(im.dialogs.errors[0],
             QStringLiteral("그룹 목록을 가져오지 못했습니다.\r서버 : %1getGroup.php?no=42\r원인 : "
                            "서버가 다른 주소로 안내했습니다 (HTTP 302, %1moved/getGroup.php)")
                 .arg(raw.url()));
}

// Addresses that parse but cannot be asked over HTTP: two with a scheme of another kind and one
// without a host.
void TestDirectoryImport::addressThatIsNotAWebServer_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("a file") << "file:///etc/";
    QTest::newRow("another protocol") << "ftp://127.0.0.1/";
    QTest::newRow("no host") << "http:///";
}

void TestDirectoryImport::addressThatIsNotAWebServer()
{
    QFETCH(QString, url);
    Import im(url);
    // load() must come back true here too: a refused address may not leave the import loading for
    // good.
    QVERIFY(im.load());
    QCOMPARE(im.dialogs.errors.size(), 1);
    // Only the cause is compared; the full text is printed on failure to show what came instead.
    QVERIFY2(im.dialogs.errors[0].endsWith(QStringLiteral("원인 : 서버 주소가 올바르지 않습니다")),
             qPrintable(im.dialogs.errors[0]));
    QVERIFY(im.core->groups().empty());
}

// Runs with an event loop but no window system, which is enough because the message boxes are
// scripted.
QTEST_GUILESS_MAIN(TestDirectoryImport)
#include "tst_directory_import.moc"
