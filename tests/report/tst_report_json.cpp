// The report's data as JSON, read back the way someone building their own minutes
// would read it, the report's file names, and the one question before a save
// replaces either of its two files.
#include "Meeting.h"
#include "report/ReportFiles.h"
#include "report/ReportJson.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

// Plays scripted meetings and compares the JSON report with values worked out from the script. The
// steps go into a Meeting, its report is captured, built into a snapshot, encoded and parsed
// again, so the tests see only what a reader of the file would. Qt Test calls a slot once per row
// of the _data slot that shares its name, and QFETCH picks up that row's columns. The remaining
// tests call the time formatting and file naming functions directly, with a temporary folder and
// scripted answers standing in for the operator. A failed QCOMPARE or QVERIFY returns from the
// function at once, so anything that must be restored has to come before the check.
class TstReportJson : public QObject
{
    Q_OBJECT
private slots:
    void readBack();
    void wallClockSet_data();
    void wallClockSet();
    void startAsTheBridgeSentIt_data();
    void startAsTheBridgeSentIt();
    void timesCarryTheirOffset_data();
    void timesCarryTheirOffset();
    void fileNames_data();
    void fileNames();
    void replacingAsksOnceForBothFiles_data();
    void replacingAsksOnceForBothFiles();
};

// One script covers most of the fields, and the expected numbers follow from its step times. p1
// connects at 0 and never leaves, p2 is connected from 0 to 50 and from 60 to 100, and p3 only
// queues, so three are listed, two attended, two is the peak and one is left. Changing a step's
// time shifts several of the values below.
void TstReportJson::readBack()
{
    Meeting m;
    m.route({AcvWire::conference("100"), AcvWire::details("p1", "김민준", "010-1111-0001", "1")});
    m.run({"0 C p1", "0 C p2", "30 T p1~1", "50 X p2", "60 C p2", "90 T p1~0", "100 X p2", "110 S",
           "111 Q p2 p3", "115 F", "116 Q p3", "130 E", "140 V 1~제1호 의안~찬성~반대~~~~~~~",
           "150 V 2~0~2~0~0", "160 V 2~1~0~2~1"});
    const QJsonObject root =
        QJsonDocument::fromJson(ReportJson::encode(MeetingSnapshot::build(m.session.report.capture())))
            .object();
    const QJsonObject conf = root["conference"].toObject();
    QCOMPARE(conf["name"].toString(), QStringLiteral("정기총회"));
    QCOMPARE(conf["peakPresent"].toInt(), 2);
    QCOMPARE(conf["finalPresent"].toInt(), 1);
    QCOMPARE(conf["attended"].toInt(), 2);
    QCOMPARE(conf["listed"].toInt(), 3);
    // A key that is absent reads as undefined, for which isNull() is false. This therefore demands
    // an endedAt key holding an explicit null while the meeting has no end.
    QVERIFY(conf["endedAt"].isNull());
    QCOMPARE(QDateTime::fromString(conf["startedAt"].toString(), Qt::ISODate), m.at(0));
    // No end is known, so the length runs to the last step, at 160.
    QCOMPARE(conf["durationSeconds"].toInt(), 160);
    QCOMPARE(conf["startedAtSource"].toString(), QStringLiteral("console")); // the bridge's start was no time
    QCOMPARE(conf["clockJumpCount"].toInt(), 0);
    QVERIFY(root["clockJumps"].toArray().isEmpty());

    const QJsonArray people = root["participants"].toArray();
    QCOMPARE(people.size(), 3);
    const QJsonObject kim = people[0].toObject(); // by name: 김민준, 박지호, 이서연
    QCOMPARE(kim["name"].toString(), QStringLiteral("김민준"));
    QCOMPARE(kim["phone"].toString(), QStringLiteral("010-1111-0001"));
    // Talking was switched on at 30 and off at 90.
    QCOMPARE(kim["talkSeconds"].toInt(), 60);
    QCOMPARE(kim["connectedSeconds"].toInt(), 160);
    QCOMPARE(kim["presentNow"].toBool(), true);
    QCOMPARE(kim["role"].toString(), QStringLiteral("주최자"));
    QCOMPARE(kim["connectionCount"].toInt(), 1);
    QVERIFY(kim["connections"].toArray()[0].toObject()["disconnectedAt"].isNull()); // still connected
    QCOMPARE(kim["connections"].toArray()[0].toObject()["seconds"].toInt(), 160);
    QCOMPARE(people[1].toObject()["attended"].toBool(), false);
    QVERIFY(people[1].toObject()["firstConnected"].isNull());
    const QJsonObject lee = people[2].toObject();
    QCOMPARE(lee["floors"].toInt(), 1);
    // The two stretches added together, 50 + 40; the gap from 50 to 60 does not count.
    QCOMPARE(lee["connectedSeconds"].toInt(), 90);
    QCOMPARE(QDateTime::fromString(lee["lastDisconnected"].toString(), Qt::ISODate), m.at(100));
    QCOMPARE(lee["role"].toString(), QString());
    QCOMPARE(lee["connectionCount"].toInt(), 2);
    const QJsonArray leeConnections = lee["connections"].toArray();
    QCOMPARE(leeConnections.size(), 2);
    const QJsonObject second = leeConnections[1].toObject();
    QCOMPARE(QDateTime::fromString(second["connectedAt"].toString(), Qt::ISODate), m.at(60));
    QCOMPARE(QDateTime::fromString(second["disconnectedAt"].toString(), Qt::ISODate), m.at(100));
    QCOMPARE(second["seconds"].toInt(), 40);
    QCOMPARE(leeConnections[0].toObject()["seconds"].toInt(), 50);

    const QJsonArray questions = root["questions"].toArray();
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions[0].toObject()["outcome"].toString(), QStringLiteral("ended"));
    // From getting the floor at 115 to the period's end at 130; the wait since 111 is left out.
    QCOMPARE(questions[0].toObject()["floorSeconds"].toInt(), 15);
    QCOMPARE(questions[1].toObject()["outcome"].toString(),
             QStringLiteral("periodEnded")); // still queued at 130
    QVERIFY(questions[1].toObject()["floorAt"].isNull());

    const QJsonArray votes = root["votes"].toArray();
    QCOMPARE(votes.size(), 1);
    const QJsonObject vote = votes[0].toObject();
    QCOMPARE(vote["question"].toString(), QStringLiteral("제1호 의안"));
    // The counts come from the latest result step, at 160, and replace those of 150: none still to
    // vote, 2 and 1 votes, 3 in total.
    QCOMPARE(vote["notVoted"].toInt(), 0);
    QCOMPARE(vote["totalVotes"].toInt(), 3);
    QCOMPARE(vote["finished"].toBool(), true);
    // The vote starts with its first result step at 150, not with the step at 140 that gave its
    // texts.
    QCOMPARE(QDateTime::fromString(vote["startedAt"].toString(), Qt::ISODate), m.at(150));
    const QJsonArray answers = vote["answers"].toArray();
    QCOMPARE(answers[0].toObject()["text"].toString(), QStringLiteral("찬성"));
    QCOMPARE(answers[0].toObject()["count"].toInt(), 2);
    // The share is rounded to two decimals before it is written: 2 of 3 is 66.666..., and
    // QCOMPARE's tolerance for doubles is far too small to accept that as 66.67.
    QCOMPARE(answers[0].toObject()["sharePercent"].toDouble(), 66.67);
    QCOMPARE(answers[1].toObject()["sharePercent"].toDouble(), 33.33);

    QVERIFY(!root["presence"].toArray().isEmpty());
}

namespace {
// Captures anew on each call, so the result reflects the steps run so far. Text that does not
// parse would give an empty object, which shows up as missing values in the caller's checks.
QJsonObject reportOf(Meeting &m)
{
    return QJsonDocument::fromJson(ReportJson::encode(MeetingSnapshot::build(m.session.report.capture())))
        .object();
}
} // namespace

// Durations must come from the monotonic clock. Talking from 100 to 130 with the wall clock set
// back 3600 seconds at 120 would give -3570 if wall times were subtracted, and 3630 if it were set
// forward; both rows expect 30.
void TstReportJson::wallClockSet_data()
{
    QTest::addColumn<QStringList>("steps"); // seconds on the monotonic clock; J sets the wall clock
    QTest::addColumn<QString>("expected"); // connected/talked/floor/meeting seconds, then each jump's seconds

    // Connected from 0 to 600, talking from 100 to 130, the floor from 202 to 232.
    auto meeting = [](const QString &firstSet, const QString &secondSet, const QString &last) {
        // The steps are listed in time order, so firstSet has to fall between 100 and 130, while
        // p1 talks, and secondSet between 203 and 232, while p1 has the floor. The bare Q at 203
        // leaves the queue empty.
        QStringList steps{"0 C p1", "100 T p1~1", firstSet, "130 T p1~0",
                          "200 S",  "201 Q p1",   "202 F",  "203 Q"};
        if (!secondSet.isEmpty()) steps << secondSet;
        return steps << "232 E" << last;
    };
    QTest::newRow("set back an hour while talking")
        << meeting("120 J -3600", {}, "600 X p1") << "600/30/30/600 -3600";
    QTest::newRow("set forward an hour while talking")
        << meeting("120 J 3600", {}, "600 X p1") << "600/30/30/600 3600";
    // Here p1 has no disconnect step, so the open stretch is measured up to the report at 600. p2
    // joining supplies that last step.
    QTest::newRow("set back twice, still connected at the report")
        << meeting("110 J -600", "220 J -600", "600 C p2") << "600/30/30/600 -600 -600";
    QTest::newRow("a time service's small step is no jump")
        << meeting("120 J 2", {}, "600 X p1") << "600/30/30/600";
}

void TstReportJson::wallClockSet()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    Meeting m;
    m.run(steps);
    const QJsonObject root = reportOf(m);
    const QJsonObject kim = root["participants"].toArray()[0].toObject();
    // Built in the same order as the expected column, so a mismatch shows all four durations and
    // the jumps in one string.
    QStringList got{QStringLiteral("%1/%2/%3/%4")
                        .arg(kim["connectedSeconds"].toInt())
                        .arg(kim["talkSeconds"].toInt())
                        .arg(root["questions"].toArray()[0].toObject()["floorSeconds"].toInt())
                        .arg(root["conference"].toObject()["durationSeconds"].toInt())};
    const QJsonArray jumps = root["clockJumps"].toArray();
    for (const QJsonValue &j : jumps) {
        // Negative when the clock was set back. For -3600, "at" reads an hour earlier than
        // "expectedAt", so the seconds from the first to the second are +3600, hence the minus
        // sign below.
        got << QString::number(j["seconds"].toInteger());
        // Where it was noticed: what the wall clock read, and what it would have read.
        QCOMPARE(QDateTime::fromString(j["at"].toString(), Qt::ISODate)
                     .secsTo(QDateTime::fromString(j["expectedAt"].toString(), Qt::ISODate)),
                 -j["seconds"].toInteger());
    }
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
    QCOMPARE(root["conference"].toObject()["clockJumpCount"].toInt(), jumps.size());
    // The present count over time stays in order, one point a change, however the clock was set.
    const QJsonArray presence = root["presence"].toArray();
    // Without at least two points the loop below would compare nothing and pass.
    QVERIFY(presence.size() >= 2);
    for (qsizetype i = 1; i < presence.size(); ++i)
        QVERIFY(QDateTime::fromString(presence[i - 1]["at"].toString(), Qt::ISODate) <
                QDateTime::fromString(presence[i]["at"].toString(), Qt::ISODate));
    // The last change falls on the step at 600 in each row: p1 leaving, or p2 joining where p1
    // stays connected.
    QCOMPARE(QDateTime::fromString(presence.last()["at"].toString(), Qt::ISODate), m.at(600));
    // The stretch's times are what the wall clock read; its length is what passed.
    const QJsonObject stretch = kim["connections"].toArray()[0].toObject();
    QCOMPARE(QDateTime::fromString(stretch["connectedAt"].toString(), Qt::ISODate), m.at(0));
    QCOMPARE(stretch["seconds"].toInt(), 600);
}

void TstReportJson::startAsTheBridgeSentIt_data()
{
    QTest::addColumn<QByteArray>("field"); // the start field as sent
    QTest::addColumn<int>(
        "startedBefore"); // seconds before the console's first view; -1: the first view stands

    // This must be the same moment as the Meeting's second 0, or the offsets below would not match
    // m.at(). It is turned into local time because the 14 digits carry no offset and are read as
    // local: in a UTC zone the first row sends 20261212093000.
    const QDateTime firstView = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0), Qt::UTC).toLocalTime();
    QTest::newRow("half an hour before the console")
        << firstView.addSecs(-1800).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() << 1800;
    QTest::newRow("the evening before")
        << firstView.addSecs(-15 * 3600).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() << 15 * 3600;
    QTest::newRow("empty") << QByteArray() << -1;
    // Right length and all digits, but month 13 and hour 25 do not exist.
    QTest::newRow("not a time") << QByteArray("20261312250000") << -1;
    QTest::newRow("too short") << QByteArray("2026121209") << -1;
    // Also 14 characters long, so checking the length alone would let it through.
    QTest::newRow("not digits") << QByteArray("2026-12-12 09:") << -1;
}

void TstReportJson::startAsTheBridgeSentIt()
{
    QFETCH(QByteArray, field);
    QFETCH(int, startedBefore);
    Meeting m;
    // Form 1 with field 8, the conference's start; the rest of the message stands either way.
    m.route("KV~7~" + QByteArray(Wire::Command::ConferenceAttributes) + "~1~" + AcvWire::wide("정기총회") +
            "~C7~k~g~" + field + "~0~0~0~100");
    m.run({"0 C p1", "60 X p1"});
    const QJsonObject conf = reportOf(m)["conference"].toObject();
    QCOMPARE(conf["name"].toString(), QStringLiteral("정기총회"));
    const QDateTime started = QDateTime::fromString(conf["startedAt"].toString(), Qt::ISODate);
    // A start from the bridge lies before second 0, hence the negative argument; an unusable one
    // falls back to the first view.
    const QDateTime expected = startedBefore < 0 ? m.at(0) : m.at(-startedBefore);
    QCOMPARE(started, expected);
    QCOMPARE(conf["startedAtSource"].toString(),
             startedBefore < 0 ? QStringLiteral("console") : QStringLiteral("bridge"));
    // The length counts from the start that was chosen: 1800 seconds before the console plus 60
    // seconds of steps gives 1860, and just 60 when the field was unusable.
    QCOMPARE(conf["durationSeconds"].toInt(), std::max(startedBefore, 0) + 60);
    // The report is filed under the meeting's day, not the day it is saved.
    QCOMPARE(m.session.report.meetingDate(), expected.toLocalTime().date());
}

void TstReportJson::timesCarryTheirOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("written");
    // UTC too is written as a numeric offset, +00:00, not as Z.
    QTest::newRow("UTC") << QByteArray("UTC") << "2026-12-12T10:00:00+00:00";
    QTest::newRow("Seoul") << QByteArray("Asia/Seoul") << "2026-12-12T19:00:00+09:00";
    QTest::newRow("half an hour behind") << QByteArray("America/St_Johns") << "2026-12-12T06:30:00-03:30";
}

void TstReportJson::timesCarryTheirOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, written);
    // qgetenv returns an empty array both for an unset variable and for an empty one, so whether
    // TZ was set is remembered separately.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray was = qgetenv("TZ");
    qputenv("TZ", zone);
    // Makes the C library reread TZ; changing the variable alone need not affect later local time
    // conversions.
    tzset();
    const QString got = ReportJson::localTime(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0), Qt::UTC));
    // Restored before the comparison, because a failing QCOMPARE returns and would leave the other
    // tests in the wrong zone.
    if (wasSet)
        qputenv("TZ", was);
    else
        qunsetenv("TZ");
    tzset();
    QCOMPARE(got, written);
}

void TstReportJson::fileNames_data()
{
    QTest::addColumn<QString>("conference");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "정기총회"
                           << "회의보고서_정기총회_20261212.pdf";
    // Blanks at the ends are dropped and those inside stay; the slash and the colon each become an
    // underscore.
    QTest::newRow("separators and blanks") << " 2026/12 총회: 1차 "
                                           << "회의보고서_2026_12 총회_ 1차_20261212.pdf";
    // A name starting with a dot gets 회의 put in front, and an empty one is replaced by that word.
    QTest::newRow("hidden-file dot") << ".."
                                     << "회의보고서_회의.._20261212.pdf";
    QTest::newRow("no name") << ""
                             << "회의보고서_회의_20261212.pdf";
}

void TstReportJson::fileNames()
{
    QFETCH(QString, conference);
    QFETCH(QString, name);
    QCOMPARE(ReportFiles::defaultFileName(conference, QDate(2026, 12, 12)), name);
    // Only the ending changes: chopped(4) takes off ".pdf", while the folder and any dots within
    // the name stay.
    QCOMPARE(ReportFiles::jsonPathFor(QStringLiteral("a/") + name),
             QStringLiteral("a/") + name.chopped(4) + ".json");
}

void TstReportJson::replacingAsksOnceForBothFiles_data()
{
    QTest::addColumn<bool>("pdfThere");
    QTest::addColumn<bool>("jsonThere");
    QTest::addColumn<bool>("answer");
    // The scripted answer is no, yet saving must be allowed, which shows that the answer is not
    // consulted when nothing would be replaced.
    QTest::newRow("neither there: no question") << false << false << false;
    QTest::newRow("only the JSON, no") << false << true << false;
    QTest::newRow("only the JSON, yes") << false << true << true;
    QTest::newRow("only the PDF, no") << true << false << false;
    QTest::newRow("both, no") << true << true << false;
    QTest::newRow("both, yes") << true << true << true;
}

void TstReportJson::replacingAsksOnceForBothFiles()
{
    QFETCH(bool, pdfThere);
    QFETCH(bool, jsonThere);
    QFETCH(bool, answer);
    QTemporaryDir dir;
    // This is the default name for the conference and date used at the end of the test, so that
    // freshPathIn runs into the files written here.
    const QString pdf = dir.filePath(QStringLiteral("회의보고서_정기총회_20261212.pdf"));
    const QString json = ReportFiles::jsonPathFor(pdf);
    if (pdfThere) ReportFiles::writeWhole(pdf, "earlier pdf");
    if (jsonThere) ReportFiles::writeWhole(json, "earlier json");
    ScriptedDialogs dialogs;
    dialogs.answers = {answer};
    const bool asked = pdfThere || jsonThere;
    QCOMPARE(ReportFiles::mayReplace(pdf, dialogs), !asked || answer);
    QCOMPARE(dialogs.questions.size(), asked ? 1 : 0);
    // With neither file there, no question was recorded to inspect, and the plain name would still
    // be free, so the _2 expected below would not apply.
    if (!asked) return;
    QStringList named;
    // The question names just the files that exist, the PDF before the JSON.
    if (pdfThere) named << QDir::toNativeSeparators(pdf);
    if (jsonThere) named << QDir::toNativeSeparators(json);
    QCOMPARE(dialogs.questions.first(), QStringLiteral("이미 있는 파일을 바꾸시겠습니까?\r\r") + named.join('\r'));
    QCOMPARE(dialogs.presets, std::vector<Dialogs::Default>{Dialogs::Default::No});
    // The automatic save asks nobody: it takes a name whose PDF and JSON are both free.
    const QString fresh = ReportFiles::freshPathIn(dir.path(), QStringLiteral("정기총회"), QDate(2026, 12, 12));
    // The number is added even if only the JSON is there. It is also expected after a yes, so
    // mayReplace itself must leave the earlier files in place.
    QCOMPARE(QFileInfo(fresh).fileName(), QStringLiteral("회의보고서_정기총회_20261212_2.pdf"));
}

// Runs the tests under a QCoreApplication, so no display is needed; widgets cannot be used here.
QTEST_GUILESS_MAIN(TstReportJson)
#include "tst_report_json.moc"
