// The simulated directory web server as the console's HTTP client meets it: CP949
// bodies in the "|" column layout, any directory number, large directories, and the
// faults it can be told to have.
#include "SimHarness.h"
#include "directory/DirectoryServer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What one finished request left behind, copied out of the reply so that nothing depends on the
// reply's lifetime.
struct Got
{
    // Stays 0 when no HTTP status line arrived, because toInt() on an unset attribute gives 0.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
};

// Written out byte by byte, so the expectation does not come from the encoder under test.
const QByteArray kGroups = "1|\xC0\xCC\xBB\xE7\xC8\xB8|\r\n"         // 1|이사회|
                           "2|\xBF\xDC\xBA\xCE \xC3\xCA\xC3\xBB|\r\n"; // 2|외부 초청|
// Each line has nine columns, each closed by "|". The literal is split between \x8C and "c"
// because c is a hex digit and would otherwise be read as part of the escape.
const QByteArray kPeople =
    // 1|1|이사회|김똠이|010-1234-5678|한빛전자|대표이사|"A|B"|X-1|  ("똠" only in CP949's extension)
    "1|1|\xC0\xCC\xBB\xE7\xC8\xB8|\xB1\xE8\x8C" "c\xC0\xCC|010-1234-5678|\xC7\xD1\xBA\xFB\xC0\xFC\xC0\xDA|"
    "\xB4\xEB\xC7\xA5\xC0\xCC\xBB\xE7|\"A|B\"|X-1|\r\n"
    // 2|2||박하늘|||||R|  (no group name, phone or notes)
    "2|2||\xB9\xDA\xC7\xCF\xB4\xC3|||||R|\r\n"
    // 2|3|외부 초청|김|1|||||  (the last column empty too)
    "2|3|\xBF\xDC\xBA\xCE \xC3\xCA\xC3\xBB|\xB1\xE8|1|||||\r\n";

// The same content as kGroups and kPeople, as structured data. The second person belongs to group
// 2 but has no group name, and kPeople expects that column empty: the name comes from the person's
// own entry and is not looked up in the groups.
sim::Directory smallDirectory()
{
    sim::Directory d;
    d.groups = {{1, u"이사회"_s}, {2, u"외부 초청"_s}};
    d.listed = {{1, 1, u"이사회"_s, u"김똠이"_s, u"010-1234-5678"_s, u"한빛전자"_s, u"대표이사"_s, u"\"A|B\""_s, u"X-1"_s},
                {2, 2, u""_s, u"박하늘"_s, u""_s, u""_s, u""_s, u""_s, u"R"_s},
                {2, 3, u"외부 초청"_s, u"김"_s, u"1"_s, u""_s, u""_s, u""_s, u""_s}};
    d.resize(3);
    return d;
}

// Counts line ends, so an empty body gives 0 and a last line without its CRLF is not counted.
int lines(const QByteArray &body)
{
    return int(body.count("\r\n"));
}

} // namespace

class TestSimDirectory : public QObject
{
    Q_OBJECT

    SimHarness m_h;
    std::unique_ptr<QNetworkAccessManager> m_nam;

    // Sends one GET and runs the event loop until the reply finishes, for at most ten seconds. The
    // path is passed without a leading slash, since the URL pattern already has one.
    Got get(const QString &pathAndQuery, int transferTimeoutMs = 0)
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_h.sim->httpPort()).arg(pathAndQuery)));
        if (transferTimeoutMs > 0) request.setTransferTimeout(transferTimeoutMs);
        QNetworkReply *reply = m_nam->get(request);
        // The spy can be attached after the request is sent because the reply finishes from the
        // event loop, which only runs again in wait().
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) (void)finished.wait(10000);
        // The values follow the field order of Got. A reply closed by an error cannot be read, so
        // its body is taken as empty.
        Got got{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                reply->isOpen() ? reply->readAll() : QByteArray(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
        reply->deleteLater();
        return got;
    }

private slots:
    // Runs before each test and each data row, so faults and directory sizes set in one row do not
    // reach the next.
    void init()
    {
        QVERIFY(m_h.start());
        QVERIFY(m_h.sim->httpPort() != 0);
        m_nam = std::make_unique<QNetworkAccessManager>();
        // Requests must go straight to the loopback address, even where an application-wide proxy
        // is set.
        m_nam->setProxy(QNetworkProxy::NoProxy);
    }

    void cleanup()
    {
        // The client goes before the server, so no reply is still open when the server is
        // destroyed.
        m_nam.reset();
        m_h.sim.reset();
    }

    void smallDirectoryIsServedByteForByte()
    {
        m_h.sim->directory().setDirectory(42, smallDirectory());
        const Got groups = get(u"getGroup.php?no=42"_s);
        QCOMPARE(groups.status, 200);
        // An exact match, so the header names no charset and a client has to know that the body is
        // CP949.
        QCOMPARE(groups.contentType, "text/html");
        QCOMPARE(groups.body, kGroups);
        QCOMPARE(get(u"getUser.php?no=42"_s).body, kPeople);
        // Another number has a directory of its own.
        QVERIFY(get(u"getUser.php?no=43"_s).body != kPeople);
    }

    void directories_data()
    {
        QTest::addColumn<int>("size");           // --directory-size; 0: each its own
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("people");
        QTest::newRow("the demo's own") << 0 << u"1001"_s << 6 << 17;
        QTest::newRow("any other number") << 0 << u"7"_s << 6 << int(sim::DirectoryServer::kGeneratedSize);
        QTest::newRow("a negative number") << 0 << u"-3"_s << 6 << int(sim::DirectoryServer::kGeneratedSize);
        // Still answered with status 200, but with an empty body: directories() expects 200 for
        // every row.
        QTest::newRow("not a number") << 0 << u"abc"_s << 0 << 0;
        QTest::newRow("no number at all") << 0 << u""_s << 0 << 0;
        QTest::newRow("the demo grown") << 5000 << u"1001"_s << 6 << 5000;
        // The size changes only the people; all six groups remain even when just five people are
        // left.
        QTest::newRow("the demo cut") << 5 << u"1001"_s << 6 << 5;
        QTest::newRow("another grown") << 2500 << u"12"_s << 6 << 2500;
    }

    void directories()
    {
        QFETCH(int, size);
        QFETCH(QString, number);
        QFETCH(int, groups);
        QFETCH(int, people);
        m_h.sim->directory().setDirectorySize(size);
        const Got g = get(u"getGroup.php?no="_s + number), p = get(u"getUser.php?no="_s + number);
        QCOMPARE(g.status, 200);
        QCOMPARE(p.status, 200);
        QCOMPARE(lines(g.body), groups);
        QCOMPARE(lines(p.body), people);
        // Every person line has its nine columns, each closed by "|", whatever is empty.
        const QList<QByteArray> rows = p.body.split('\n');
        // Splitting at the newline leaves an empty piece after the last line, which is dropped
        // here. An empty body gives only that piece, so the loop does not run. Each row keeps its
        // "\r".
        for (const QByteArray &row : rows.mid(0, rows.size() - 1)) {
            QVERIFY2(row.endsWith("|\r"), row.constData());
            // A quoted note may hold a "|" of its own, so quoted rows are not counted: the first
            // line of kPeople has ten bars for nine columns. Counting bytes is sound otherwise, as
            // no second byte of a CP949 character equals "|" or a quote.
            if (!row.contains('"') && !row.contains('\'')) QCOMPARE(row.count('|'), 9);
        }
        QCOMPARE(get(u"getUser.php?no="_s + number).body, p.body); // the same every time
    }

    void demoDirectoryHasTheAwkwardEntries()
    {
        const QList<QByteArray> rows = get(u"getUser.php?no=1001"_s).body.split('\n');
        // Looks for a run of bytes within a single row, so a match cannot span two people.
        auto has = [&](const QByteArray &piece) {
            return std::any_of(rows.begin(), rows.end(), [&](const QByteArray &r) { return r.contains(piece); });
        };
        QVERIFY(has("5|13||"));                // no group name
        QVERIFY(has("||\r"));                  // an empty last column
        QVERIFY(has("|\"\xC0\xFC\xC8\xAD|")); // a double-quoted note with "|" inside ("전화|...")
        QVERIFY(has("|'\xBF\xC0\xC0\xFC|"));  // a single-quoted one ("'오전|...")
        QVERIFY(has("\x8C" "c"));              // "똠", a code of CP949's extension
    }

    void faults_data()
    {
        QTest::addColumn<sim::HttpFaults>("faults");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("failed");
        // Zero or more is an exact number of bytes. With -2 the length is not fixed: the body must
        // be a beginning of the whole one, unless the status is not 200.
        QTest::addColumn<int>("bodyBytes"); // -1: the whole directory
        // A status of 0 and a cut of -1 leave the answer as it is, and an empty path applies the
        // fault to both pages.
        auto faults = [](int status, qint64 cut, bool announce, const QString &only, int delay) {
            sim::HttpFaults f;
            f.status = status;
            f.truncateAt = cut;
            f.announceFullLength = announce;
            f.onlyPath = only;
            f.delayMs = delay;
            return f;
        };
        QTest::newRow("server error") << faults(500, -1, true, {}, 0) << u"getUser.php?no=1001"_s << 500 << true << -2;
        QTest::newRow("not found") << faults(404, -1, true, {}, 0) << u"getGroup.php?no=1001"_s << 404 << true << -2;
        // The 299 is not passed on: the client gets 500 instead.
        QTest::newRow("not an HTTP status") << faults(299, -1, true, {}, 0) << u"getGroup.php?no=1001"_s << 500 << true << -2;
        QTest::newRow("failing people, groups fine") << faults(503, -1, true, u"getUser.php"_s, 0)
                                                     << u"getGroup.php?no=1001"_s << 200 << false << -1;
        QTest::newRow("failing people") << faults(503, -1, true, u"getUser.php"_s, 0) << u"getUser.php?no=1001"_s << 503
                                        << true << -2;
        // The announced length matches the nine bytes sent, so the client sees a success and
        // cannot tell that text is missing.
        QTest::newRow("cut inside a Korean character, complete answer")
            << faults(0, 9, false, {}, 0) << u"getUser.php?no=1001"_s << 200 << false << 9;
        // The full length is announced but only 100 bytes follow, which the client reports as an
        // error despite the 200.
        QTest::newRow("transfer broken off") << faults(0, 100, true, {}, 0) << u"getUser.php?no=1001"_s << 200 << true << -2;
        QTest::newRow("slow but complete") << faults(0, -1, true, {}, 150) << u"getUser.php?no=1001"_s << 200 << false << -1;
    }

    void faults()
    {
        QFETCH(sim::HttpFaults, faults);
        QFETCH(QString, request);
        QFETCH(int, status);
        QFETCH(bool, failed);
        QFETCH(int, bodyBytes);
        // Fetched before the fault is set, as the reference for the damaged answer.
        const QByteArray whole = get(request).body;
        QVERIFY(!whole.isEmpty());
        m_h.sim->directory().setFaults(faults);
        const Got got = get(request);
        // Skipped only for the broken transfer, the one row that expects both 200 and a failure.
        if (status != 200 || !failed) QCOMPARE(got.status, status);
        QCOMPARE(got.error != QNetworkReply::NoError, failed);
        if (bodyBytes == -1) QCOMPARE(got.body, whole);
        if (bodyBytes >= 0) QCOMPARE(got.body, whole.first(bodyBytes));
        if (bodyBytes == -2) QVERIFY(whole.startsWith(got.body) || got.status != 200);
    }

    void clientGivingUpOnASlowAnswerHarmsNothing()
    {
        sim::HttpFaults slow;
        slow.delayMs = 300;
        m_h.sim->directory().setFaults(slow);
        // The client gives up once the server holds its answer, well before it falls due.
        QNetworkReply *abandoned = m_nam->get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/getUser.php?no=1001").arg(m_h.sim->httpPort()))));
        // Aborting before the request has reached the server would leave no held answer to test.
        QTRY_COMPARE(m_h.sim->directory().heldAnswers(), 1u);
        abandoned->abort();
        QCOMPARE(abandoned->error(), QNetworkReply::OperationCanceledError);
        abandoned->deleteLater();
        QTRY_COMPARE(m_h.sim->directory().heldAnswersDue(), 1u); // falls due with its client gone
        // Lifts the delay, so the next request shows only whether the server still works.
        m_h.sim->directory().setFaults({});
        const Got next = get(u"getUser.php?no=1001"_s);
        QCOMPARE(next.status, 200);
        QCOMPARE(lines(next.body), 17);
    }

    void hundredThousandPeople()
    {
        m_h.sim->directory().setDirectorySize(100000);
        const Got p = get(u"getUser.php?no=1001"_s);
        QCOMPARE(p.status, 200);
        QCOMPARE(lines(p.body), 100000);
        // A second full request; comparing its first 200 bytes is enough to show that the order is
        // stable.
        QVERIFY(p.body.startsWith(get(u"getUser.php?no=1001"_s).body.first(200)));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("valid");
        QTest::newRow("all directory options")
            << QStringList{"--http-port", "0", "--directory-size", "100000", "--http-delay-ms", "2500", "--http-status",
                           "500", "--http-truncate", "64", "--http-fault-path", "getUser.php"}
            << true;
        QTest::newRow("no directory server") << QStringList{"--http-port", "-1"} << true;
        QTest::newRow("status below 100") << QStringList{"--http-status", "42"} << false;
        QTest::newRow("unknown fault path") << QStringList{"--http-fault-path", "index.php"} << false;
        QTest::newRow("negative delay") << QStringList{"--http-delay-ms", "-5"} << false;
        QTest::newRow("directory beyond a million") << QStringList{"--directory-size", "5000000"} << false;
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, valid);
        const sim::CommandLine cmd = sim::parseCommandLine(QStringList{u"orvanta-bridge-sim"_s} + args);
        QCOMPARE(cmd.action == sim::CommandLine::Action::Run, valid);
        // Picks the row with all options, which has twelve arguments against two for the other
        // valid row. Another valid row with more than two would have to carry the same values.
        if (valid && args.size() > 2) {
            const sim::HttpFaults &f = cmd.options.httpFaults;
            QCOMPARE(cmd.options.directorySize, 100000);
            QCOMPARE(f.delayMs, 2500);
            QCOMPARE(f.status, 500);
            QCOMPARE(f.truncateAt, 64);
            QCOMPARE(f.onlyPath, u"getUser.php"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestSimDirectory)
#include "tst_sim_directory.moc"
