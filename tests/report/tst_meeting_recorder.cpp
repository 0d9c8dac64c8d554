// What the console records of a meeting for its report: talk time and floors from
// the talker messages and the host's floor, the question period, every vote round,
// and the present count over time, bounded for a long meeting; what it stops
// seeing when the link goes or the conference ends.
#include "Meeting.h"
#include "report/PresenceSeries.h"

#include "report/ReportJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Plays scripted steps into a Meeting and compares what session.report holds afterwards. Speakers,
// questions and votes are read straight from the report, while attendance, gaps and the cut marks
// are read from a MeetingSnapshot built from its capture. Most tests are pairs, where the _data
// method lists scripts with the expected result as short text and the other method runs one row on
// a fresh Meeting and renders the records the same way. Times are written as seconds from the
// meeting's t0. The presence series is fed directly, without a Meeting.
class TstMeetingRecorder : public QObject
{
    Q_OBJECT
private slots:
    void talkAndFloors_data();
    void talkAndFloors();
    void questionLog();
    void questionPeriods_data();
    void questionPeriods();
    void voteRounds();
    void voteRoundsToldAgain_data();
    void voteRoundsToldAgain();
    void outagesAndTheEnd_data();
    void outagesAndTheEnd();
    void gapsShowWhatWasNotSeen_data();
    void gapsShowWhatWasNotSeen();
    void presenceSeries_data();
    void presenceSeries();
    void snapshotListsEveryoneByName();
    void logsStayBoundedAgainstAFloodingBridge();
};

namespace {
// Renders "id=seconds talked/floors" for p1 to p3, in that order, leaving out those with neither
// talk nor floor. A stretch still open is counted up to the clock of the last step, and
// milliseconds are cut to whole seconds.
QString spoken(const Meeting &m)
{
    QStringList out;
    for (const char *id : {"p1", "p2", "p3"}) {
        // find() gives null for an id that has no record, hence the check before r is used.
        const SpeakerRecord *r = m.session.report.speakers().find(QString::fromLatin1(id));
        if (r && (r->totalTalkMs(m.mono()) || r->floors))
            out << QStringLiteral("%1=%2/%3").arg(id).arg(r->totalTalkMs(m.mono()) / 1000).arg(r->floors);
    }
    return out.join(QLatin1Char(' '));
}

// Each questioner as "id queued/floor/floor seconds/outcome/ended" in seconds from
// the start ("-" for none), then the floors each was given.
QStringList questionLines(const Meeting &m)
{
    // Indexed by the number of the outcome, so the order must match QuestionEntry::Outcome; an
    // outcome added there needs its word here at the same place.
    static const char *const outcomes[] = {"waiting", "removed", "onFloor", "ended", "periodEnded"};
    auto second = [&m](const QDateTime &at) {
        // secsTo() gives 0 for an invalid time, which would read as the start of the meeting, so a
        // missing time is written as "-".
        return at.isValid() ? QString::number(m.t0.secsTo(at)) : QStringLiteral("-");
    };
    QStringList out;
    for (const QuestionEntry &e : m.session.report.questions().entries())
        out << QStringLiteral("%1 %2/%3/%4/%5/%6")
                   .arg(e.partyId, second(e.queuedAt), second(e.floorAt))
                   .arg(e.floorMs(m.mono()) / 1000)
                   .arg(QLatin1String(outcomes[int(e.outcome)]), second(e.endedAt));
    // Added even when nobody spoke or had the floor, so the expected lists end with a "floors"
    // line.
    out << QStringLiteral("floors ") + spoken(m);
    return out;
}
} // namespace

void TstMeetingRecorder::talkAndFloors_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected"); // id=seconds talked/times given the floor, at the last step

    // p1 talks from 0 to 30 and from 45 to 60, 30 + 15 = 45; p2 has the 15 seconds between.
    QTest::newRow("stretches add up, another talker ends one")
        << QStringList{"0 T p1~1", "30 T p2~1", "45 T p1~1", "60 T p1~0"} << "p1=45/0 p2=15/0";
    QTest::newRow("repeated mark is one stretch")
        << QStringList{"0 T p1~1", "10 T p1~1", "40 T p1~0"} << "p1=40/0";
    // P1 matches nobody, yet the message still takes the mark from p1 at 10: 10 seconds, then 30
    // to 35, make 15.
    QTest::newRow("other letter case carries no mark")
        << QStringList{"0 T p1~1", "10 T P1~1", "30 T p1~1", "35 T p1~0"} << "p1=15/0";
    // One talker at a time: p2's mark replaces p1's within the same message, so p1 gets no time
    // and is left out of the result.
    QTest::newRow("the last pair of a message holds the mark")
        << QStringList{"0 T p1~1~p2~1", "50 T p2~0"} << "p2=50/0";
    // The removal at 20 closes the stretch, and the mark taken off at 90 adds nothing to it.
    QTest::newRow("removed while talking") << QStringList{"0 T p1~1", "20 D p1", "90 T p1~0"} << "p1=20/0";
    // The last step only moves the clock on to 25 as far as talk is concerned; p3's stretch is
    // still open then.
    QTest::newRow("still talking counts to now") << QStringList{"0 T p3~1", "25 C p1"} << "p3=25/0";
    // Talk follows the talker messages, not the floor. p1 talks from 20 to 55 although p2 has the
    // floor from 50, and p2 from 55 to 80 although the period ends at 70.
    QTest::newRow("floors from the queue")
        << QStringList{"0 S",  "5 Q p1 p2", "10 F",      "12 Q p2", "20 T p1~1",
                       "50 F", "51 Q",      "55 T p2~1", "70 E",    "80 T p2~0"}
        << "p1=35/1 p2=25/1";
    // Floors count the times given, not the people: p3 is called once in each period, which makes
    // 2 with no talk at all.
    QTest::newRow("same questioner in two periods")
        << QStringList{"0 S", "1 Q p3", "2 F", "3 Q", "9 E", "10 S", "11 Q p3", "12 F", "13 Q", "20 E"}
        << "p3=0/2";
}

// Each row starts from a new Meeting, and the result is read at the time of the row's last step.
void TstMeetingRecorder::talkAndFloors()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    Meeting m;
    m.run(steps);
    QCOMPARE(spoken(m), expected);
}

// Follows one period through every way an entry can close. A floor lasts until the next is given
// or the period ends: p1 from 10 to 40, p2 from 40 to 70. p1 missing from the queue at 11 is no
// withdrawal, since the floor came first, while p3 missing at 50 is one. The empty queue at 71
// comes after the end and must change nothing.
void TstMeetingRecorder::questionLog()
{
    Meeting m;
    m.run(
        {"0 S", "5 Q p1 p2 p3", "10 F", "11 Q p2 p3", "40 F", "41 Q p3", "50 Q", "60 Q p1", "70 E", "71 Q"});
    const auto &log = m.session.report.questions().entries();
    using O = QuestionEntry::Outcome;
    // The expected entry in seconds from the start; a floor of -1 means it was never given.
    struct Want
    {
        const char *id;
        int queued, floor, floorSeconds;
        O outcome;
        int ended;
    };
    const Want want[] = {{"p1", 5, 10, 30, O::Ended, 40},
                         {"p2", 5, 40, 30, O::Ended, 70},
                         {"p3", 5, -1, 0, O::Removed, 50},       // withdrew without the floor
                         {"p1", 60, -1, 0, O::PeriodEnded, 70}}; // queued again, still waiting at the end
    // Compared first because a mismatch returns here, which keeps log[i] below within the log.
    QCOMPARE(log.size(), std::size(want));
    for (size_t i = 0; i < log.size(); ++i) {
        const QuestionEntry &e = log[i];
        QCOMPARE(e.partyId, QString::fromLatin1(want[i].id));
        QCOMPARE(e.queuedAt, m.at(want[i].queued));
        // An entry without a floor has an invalid time, which equals a default QDateTime.
        QCOMPARE(e.floorAt, want[i].floor < 0 ? QDateTime() : m.at(want[i].floor));
        QCOMPARE(e.floorMs(m.mono()) / 1000, want[i].floorSeconds);
        QCOMPARE(e.outcome, want[i].outcome);
        QCOMPARE(e.endedAt, m.at(want[i].ended));
    }
    // Queue messages carry ids only; the name comes from the participant list the Meeting sent
    // when it was built.
    QCOMPARE(log[0].name, QStringLiteral("김민준"));
}

void TstMeetingRecorder::questionPeriods_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected"); // questionLines()

    // p3 is still the last questioner when the second period starts, and the change announced at
    // 15 must not be taken for a new floor: one entry, one floor.
    QTest::newRow("a new period gives the last questioner no floor")
        << QStringList{"0 S", "1 Q p3", "2 F", "3 Q", "9 E", "10 S", "15 M", "20 E"}
        << QStringList{"p3 1/2/7/ended/9", "floors p3=0/1"};
    // Here p3 does queue again, so there is a second entry, with its floor from 12 to 20, 8
    // seconds.
    QTest::newRow("the last questioner queues again and is given the floor")
        << QStringList{"0 S", "1 Q p3", "2 F", "3 Q", "9 E", "10 S", "11 Q p3", "12 F", "13 Q", "20 E"}
        << QStringList{"p3 1/2/7/ended/9", "p3 11/12/8/ended/20", "floors p3=0/2"};
    // The floor given at 6 closes the first entry even though it goes to the same person: 2 to 6
    // is 4 seconds, 6 to 9 is 3.
    QTest::newRow("the same questioner twice in one period")
        << QStringList{"0 S", "1 Q p1", "2 F", "3 Q", "5 Q p1", "6 F", "7 Q", "9 E"}
        << QStringList{"p1 1/2/4/ended/6", "p1 5/6/3/ended/9", "floors p1=0/2"};
    // M announces a change with no new floor, once before and once after p1 leaves the queue; p1's
    // one floor runs on from 2 to 9.
    QTest::newRow("the operator's mute gives nobody the floor")
        << QStringList{"0 S", "1 Q p1", "2 F", "3 M", "4 Q", "5 M", "9 E"}
        << QStringList{"p1 1/2/7/ended/9", "floors p1=0/1"};
    // p3 drops out of the queue at 4 while the period runs and counts as removed. p2 is still
    // queued at 9 and is closed by the period's end, which the empty queue at 10 does not alter.
    QTest::newRow("still waiting when the period ends")
        << QStringList{"0 S", "1 Q p1 p2 p3", "2 F", "3 Q p2 p3", "4 Q p2", "9 E", "10 Q"}
        << QStringList{"p1 1/2/7/ended/9", "p2 1/-/0/periodEnded/9", "p3 1/-/0/removed/4", "floors p1=0/1"};
    // The conference's end closes entries just as the period's end does, both the floor and the
    // one still waiting.
    QTest::newRow("the conference ends during the period")
        << QStringList{"0 S", "1 Q p1 p2", "2 F", "3 Q p2", "9 Z"}
        << QStringList{"p1 1/2/7/ended/9", "p2 1/-/0/periodEnded/9", "floors p1=0/1"};
}

void TstMeetingRecorder::questionPeriods()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    Meeting m;
    m.run(steps);
    QCOMPARE(questionLines(m), expected);
}

// Message 1 sets the question and the answer texts by slot. Message 2 carries 0 while ballots are
// taken or 1 once stopped, then the number not voted, then a count for each slot. A round starts
// with the first open message, not with the configuration.
void TstMeetingRecorder::voteRounds()
{
    Meeting m;
    m.run({"0 V 1~안건 1~찬성~반대~~기권~~~~~", // slot 3 blank: the numbering keeps its gap
           "10 V 2~0~10~0~0~~0", "20 V 2~0~4~3~2~~1",
           "25 V 1~안건 1~찬성~반대~~기권~~~~~", // the same configuration again: the round goes on
           "30 V 2~1~4~3~2~~1",                  // stopped
           "31 V 2~1~4~3~2~~1",                  // repeated final counts refresh, no new round
           "40 V 2~0~10~0~0~~0",                 // taken again
           "50 V 2~1~0~6~3~~1",                  // final
           "60 V 1~안건 2~예~아니요~~~~~~~",     // configured, never started
           "70 V 1~안건 3~가~나~~~~~~~", "80 V 2~0~2~0~0", "90 V 1~안건 4~다~~~~~~~~"});
    const auto &votes = m.session.report.votes().records();
    // Question 1 was taken twice and question 3 once; question 2 was configured but never opened,
    // so it leaves no record.
    QCOMPARE(votes.size(), size_t(3));
    // Writes the slot's own number, so a blank slot shows as a gap: 1, 2, 4.
    auto counts = [](const VoteRecord &r) {
        QStringList out;
        for (const VoteAnswer &a : r.answers)
            out << QStringLiteral("%1:%2=%3").arg(a.slot).arg(a.text).arg(a.count);
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(votes[0].question, QStringLiteral("안건 1"));
    QCOMPARE(counts(votes[0]), QStringLiteral("1:찬성=3 2:반대=2 4:기권=1"));
    // The counts add up to the ten who could vote: 3 + 2 + 1 voted and 4 did not.
    QCOMPARE(votes[0].notVoted, 4);
    QCOMPARE(votes[0].startedAt, m.at(10));
    // The stop is the first stopped message, at 30; the repeat at 31 does not move it.
    QCOMPARE(votes[0].stoppedAt, m.at(30));
    // The second round opened without a new configuration and still has the texts of the first.
    QCOMPARE(counts(votes[1]), QStringLiteral("1:찬성=6 2:반대=3 4:기권=1"));
    QCOMPARE(votes[1].notVoted, 0);
    QCOMPARE(votes[1].startedAt, m.at(40));
    QCOMPARE(votes[1].stoppedAt, m.at(50));
    // A new question ends the round still taking ballots.
    QCOMPARE(votes[2].question, QStringLiteral("안건 3"));
    QCOMPARE(votes[2].startedAt, m.at(80));
    // No stopped message came for question 3; the configuration of question 4 at 90 closed it.
    QCOMPARE(votes[2].stoppedAt, m.at(90));
}

void TstMeetingRecorder::voteRoundsToldAgain_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>(
        "expected"); // "start/stop counts" in seconds, "-" unknown, "open" still taking ballots

    // Two answers are filled in, which the rendering of each round relies on when it reads answers
    // 0 and 1.
    const QString config = QStringLiteral("V 1~안건 1~찬성~반대~~~~~~~");
    auto at = [&config](int second) { return QString::number(second) + QLatin1Char(' ') + config; };
    // The repeat after the rebuild must be matched to the round already recorded: one record,
    // still with 10 and 30 rather than 43.
    QTest::newRow("configuration and final counts again after a reconnection")
        << QStringList{at(0),  "10 V 2~0~9~0~0", "30 V 2~1~2~4~3", "40 L",
                       "41 R", at(42),           "43 V 2~1~2~4~3", "44 Y"}
        << QStringList{"10/30 4:3"};
    // The round was over when first seen, so neither its start nor its stop is known, but its
    // counts are kept.
    QTest::newRow("first seen finished") << QStringList{at(0), "1 V 2~1~2~4~3"} << QStringList{"-/- 4:3"};
    QTest::newRow("first seen finished, told again")
        << QStringList{at(0), "1 V 2~1~2~4~3", at(20), "21 V 2~1~2~4~3"} << QStringList{"-/- 4:3"};
    // Once a round is finished, a repeat of its final counts adds nothing, but an open message
    // starts another: the one at 50 makes the second record.
    QTest::newRow("taken again after being told again")
        << QStringList{at(0),           "10 V 2~0~9~0~0", "30 V 2~1~2~4~3",
                       at(42),          "43 V 2~1~2~4~3", "50 V 2~0~9~0~0",
                       "60 V 2~1~0~5~4"}
        << QStringList{"10/30 4:3", "50/60 5:4"};
    // The same configuration at 26 does not close the open round, as a different question would,
    // so it runs from 10 to 40 over the outage.
    QTest::newRow("still taking ballots across a reconnection")
        << QStringList{at(0), "10 V 2~0~9~0~0", "20 L", "25 R", at(26), "27 V 2~0~7~1~1", "40 V 2~1~0~5~4"}
        << QStringList{"10/40 5:4"};
    // Ballots were already in at the first message; the start is then the time the round was first
    // seen open, 5.
    QTest::newRow("seen open after a late start, then finished")
        << QStringList{at(0), "5 V 2~0~7~1~1", "9 V 2~1~0~5~4", at(12), "13 V 2~1~0~5~4"}
        << QStringList{"5/9 5:4"};
}

void TstMeetingRecorder::voteRoundsToldAgain()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    Meeting m;
    m.run(steps);
    QStringList rounds;
    auto second = [&m](const QDateTime &at) {
        return at.isValid() ? QString::number(m.t0.secsTo(at)) : QStringLiteral("-");
    };
    // "open" stands for a round not finished, and "-" for one finished at an unknown time, so the
    // two cannot be mixed up.
    for (const VoteRecord &r : m.session.report.votes().records())
        rounds << QStringLiteral("%1/%2 %3:%4")
                      .arg(second(r.startedAt), r.finished ? second(r.stoppedAt) : QStringLiteral("open"))
                      .arg(r.answers[0].count)
                      .arg(r.answers[1].count);
    QCOMPARE(rounds, expected);
    for (const VoteRecord &r : m.session.report.votes().records())
        QVERIFY(r.finished || r.startedAt.isValid()); // never "in progress" without a start seen
}

void TstMeetingRecorder::outagesAndTheEnd_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>(
        "expected"); // id=seconds connected/seconds talked/present now, at the last step

    // p1 is connected again before the rebuild settles, so the outage counts as connected time, 0
    // to 120. Talk stops at the loss, 10 to 40, since nobody told of any after it.
    QTest::newRow("talk stops when the link is lost")
        << QStringList{"0 C p1", "10 T p1~1", "40 L", "100 R", "101 C p1", "111 Y", "120 Z"} << "p1=120/30/0";
    // The mark is told again at 101 and taken off at 131: 30 seconds before the loss and 30 after
    // make 60.
    QTest::newRow("talk heard again after the rebuild counts again")
        << QStringList{"0 C p1",   "10 T p1~1",  "40 L",  "100 R",
                       "101 C p1", "101 T p1~1", "111 Y", "131 T p1~0"}
        << "p1=131/60/1";
    // p2 is not back when the rebuild settles at 111, so the departure is dated back to the loss
    // at 40, not to 111.
    QTest::newRow("not back after the outage: gone when the link was lost")
        << QStringList{"0 C p1", "0 C p2", "40 L", "100 R", "101 C p1", "111 Y", "120 Z"}
        << "p1=120/0/0 p2=40/0/0";
    // The rebuild settles at once with nobody connected, so p1 too is gone as of 40, with 20
    // seconds of talk.
    QTest::newRow("a failed attempt: everyone gone when the link was lost")
        << QStringList{"0 C p1", "20 T p1~1", "40 L", "100 R", "100 Y", "160 Z"} << "p1=40/20/0";
    // The end at 60 closes every call and the talk; the hang-up, connection and talker messages
    // after it must not reopen or lengthen anything.
    QTest::newRow("the conference removed with nobody hung up")
        << QStringList{"0 C p1", "0 C p2", "10 T p1~1", "60 Z", "90 X p1", "95 C p2", "99 T p1~0"}
        << "p1=60/50/0 p2=60/0/0";
}

void TstMeetingRecorder::outagesAndTheEnd()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    Meeting m;
    m.run(steps);
    // Attendance is read through the snapshot, whose open calls and talk are counted up to the
    // last step.
    const MeetingSnapshot s = MeetingSnapshot::build(m.session.report.capture());
    QStringList out;
    for (const ReportParticipant &p : s.participants)
        if (p.attended)
            out << QStringLiteral("%1=%2/%3/%4")
                       .arg(p.partyId)
                       .arg(p.connectedMs / 1000)
                       .arg(p.talkMs / 1000)
                       .arg(int(p.presentNow));
    // The snapshot lists people by name, so the lines are sorted to bring them into id order.
    out.sort();
    QCOMPARE(out.join(QLatin1Char(' ')), expected);
}

// The stretches the console could not see: from the link's loss to the fresh view,
// or to the end it learned of; a clock set meanwhile lengthens nothing.
void TstMeetingRecorder::gapsShowWhatWasNotSeen_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected"); // from-to/seconds in seconds from the start, "open" while not seeing

    QTest::newRow("no outage") << QStringList{"0 C p1", "120 Z"} << "";
    // The gap ends with the fresh view at 100, not when the attendance settles at 111.
    QTest::newRow("an outage and its rebuild") << QStringList{"0 C p1", "40 L", "100 R", "111 Y", "120 Z"}
                                               << "40 to 100, 60 s";
    // The view came back at 100 although nobody did, so the gap is over then and the end at 160
    // does not stretch it.
    QTest::newRow("failed attempts, then the end") << QStringList{"0 C p1", "40 L", "100 R", "100 Y", "160 Z"}
                                                   << "40 to 100, 60 s";
    // Nothing closes this gap; its length is counted to the last step, 90 - 40 = 50.
    QTest::newRow("not back when the report is made") << QStringList{"0 C p1", "40 L", "90 C p2"}
                                                      << "40 to open, 50 s";
    // With no rebuild, the conference's end at 70 closes the gap.
    QTest::newRow("the end learned while not seeing") << QStringList{"0 C p1", "40 L", "70 Z"} << "40 to 70, 30 s";
    // The second loss at 41 neither opens another gap nor moves the start of the first, which
    // stays at 40.
    QTest::newRow("two outages, a loss told twice is one")
        << QStringList{"0 C p1", "40 L", "41 L", "50 R", "60 L", "70 R"} << "40 to 50, 10 s, 60 to 70, 10 s";
    // The wall clock reads an hour less at the rebuild; the gap's length is what passed.
    QTest::newRow("the wall clock set back an hour meanwhile")
        << QStringList{"0 C p1", "40 L", "50 J -3600", "100 R"} << "40 to -3500, 60 s";
}

void TstMeetingRecorder::gapsShowWhatWasNotSeen()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    Meeting m;
    m.run(steps);
    const MeetingSnapshot s = MeetingSnapshot::build(m.session.report.capture());
    QStringList out;
    // The ends are wall clock readings, but the length is what really passed. With the clock set
    // back 3600 seconds at 50, the rebuild at 100 reads 100 - 3600 = -3500, and the length is
    // still 60.
    for (const MeetingSnapshot::Gap &g : s.gaps)
        out << QStringLiteral("%1 to %2, %3 s")
                   .arg(m.t0.secsTo(g.from))
                   .arg(g.to.isValid() ? QString::number(m.t0.secsTo(g.to)) : QStringLiteral("open"))
                   .arg(g.ms / 1000);
    QCOMPARE(out.join(QStringLiteral(", ")), expected);
    QCOMPARE(s.gapCount, qint64(s.gaps.size()));
    // The report's JSON lists the same gaps, one still open with no end.
    const QJsonArray json = QJsonDocument::fromJson(ReportJson::encode(s)).object().value("gaps").toArray();
    QCOMPARE(json.size(), qsizetype(s.gaps.size()));
    // An open gap must have a null "to" in the JSON, and a closed one must not.
    for (qsizetype i = 0; i < json.size(); ++i)
        QCOMPARE(json[i].toObject().value("to").isNull(), !s.gaps[size_t(i)].to.isValid());
}

void TstMeetingRecorder::presenceSeries_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("everyMs");
    QTest::addColumn<int>("changeEvery"); // the count changes every n samples (0: never)
    QTest::addColumn<int>("maxPoints");
    QTest::addColumn<int>("expectedPoints"); // -1: only bounded

    // The samples are 5 seconds apart and each changes the count, so all 50 become points.
    QTest::newRow("each change far apart is kept") << 50 << 5000 << 1 << 2000 << 50;
    // Twenty points from 0 to 1140 seconds, the spike at 1200, the return to 100 soon after, then
    // 39 more a minute apart: 61.
    QTest::newRow("a quiet hour: a point a minute") << 3600 << 1000 << 0 << 2000 << 61; // and the spike's two
    // 360000 samples of 100 ms are ten hours with a change in each, far more than 2000 points can
    // hold.
    QTest::newRow("ten hours of steady change, thinned") << 360000 << 100 << 1 << 2000 << -1;
    // 400000 samples of 216 ms make exactly 24 hours.
    QTest::newRow("a day sampled each slice, small record") << 400000 << 216 << 3 << 300 << -1;
}

void TstMeetingRecorder::presenceSeries()
{
    QFETCH(int, samples);
    QFETCH(int, everyMs);
    QFETCH(int, changeEvery);
    QFETCH(int, maxPoints);
    QFETCH(int, expectedPoints);
    PresenceSeries series(maxPoints);
    const QDateTime start(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC);
    // A single sample of 5000, a third of the way in; the other counts stay between 100 and 149,
    // so the peak can only be this one.
    const int spikeAt = samples / 3;
    int count = 100;
    for (int i = 0; i < samples; ++i) {
        // Testing changeEvery first also keeps a 0 from reaching the remainder.
        if (changeEvery && i % changeEvery == 0) count = 100 + (i / changeEvery) % 50;
        const qint64 ms = start.addMSecs(qint64(i) * everyMs).toMSecsSinceEpoch();
        series.sample({ms, ms}, i == spikeAt ? 5000 : count);
    }
    const auto &p = series.points();
    if (expectedPoints >= 0) QCOMPARE(int(p.size()), expectedPoints);
    QVERIFY(int(p.size()) <= maxPoints);
    // For the thinned rows, a lower bound too: at least a quarter of the limit, 500 of 2000 or 75
    // of 300, so thinning may not throw away too much.
    QVERIFY(p.size() >= size_t(std::min(samples, maxPoints / 4)) || expectedPoints >= 0);
    // Thinning must leave the first point where it was.
    QCOMPARE(p.front().atMs, start.toMSecsSinceEpoch());
    // The whole span stays: the last point is within one spacing of the last sample.
    QVERIFY(start.addMSecs(qint64(samples - 1) * everyMs).toMSecsSinceEpoch() - p.back().atMs <=
            std::max<qint64>(series.gapMs(), PresenceSeries::kQuietPointMs));
    for (size_t i = 1; i < p.size(); ++i)
        QVERIFY(p[i].atMs > p[i - 1].atMs);
    // However many points were dropped, the peak keeps its exact value and time.
    QCOMPARE(series.peak(), 5000);
    QCOMPARE(series.peakAtMs(), start.addMSecs(qint64(spikeAt) * everyMs).toMSecsSinceEpoch());
}

void TstMeetingRecorder::snapshotListsEveryoneByName()
{
    Meeting m;
    // Sent before the steps: p2 gets a phone number, and p4 joins the three from the Meeting's own
    // list.
    m.route({AcvWire::details("p2", "이서연", "010-2222-0002"), AcvWire::add("p4", "가나다")});
    m.run({"0 C p2", "10 T p2~1", "20 C p1", "40 X p2", "50 D p4", "60 T p2~0"});
    const MeetingSnapshot s = MeetingSnapshot::build(m.session.report.capture());
    QStringList rows;
    // A missing phone number leaves two spaces in the row, and the attended flag is written as 1
    // or 0.
    for (const ReportParticipant &p : s.participants)
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(p.name, p.phone)
                    .arg(p.attended)
                    .arg(p.connectedMs / 1000)
                    .arg(p.talkMs / 1000);
    // p4 left the table never present; p3 never connected; p1 is still there; p2's
    // mark outlasts the call until the bridge's next talker message.
    QCOMPARE(rows, QStringList(
                       {"가나다  0 0 0", "김민준  1 40 0", "박지호  0 0 0", "이서연 010-2222-0002 1 40 50"}));
    QCOMPARE(s.startedAt, m.at(0));
    // No step ended the conference, so there is no end time.
    QVERIFY(!s.endedAt.isValid());
    QCOMPARE(s.presentNow, 1);
}

// Runs both logs 50 past their limits, then checks that they stopped exactly at the limit and that
// the snapshot says something was cut.
void TstMeetingRecorder::logsStayBoundedAgainstAFloodingBridge()
{
    Meeting m;
    // One caller joining and leaving the queue, and a vote switched on and off, over and over.
    for (int i = 0; i < int(QuestionLog::kMaxEntries) + 50; ++i) {
        // Each turn makes a new entry, since p1 left the queue in the turn before; no period needs
        // to be open for that.
        m.step(QStringLiteral("%1 Q p1").arg(i));
        m.step(QStringLiteral("%1 Q").arg(i));
    }
    m.step("0 V 1~안건~가~나~~~~~~~");
    // An open message after a stopped one starts a new round, so each turn adds one although the
    // seconds repeat.
    for (int i = 0; i < int(VoteLog::kMaxRounds) + 50; ++i) {
        m.step("1 V 2~0~5~0~0");
        m.step("2 V 2~1~0~3~2");
    }
    QCOMPARE(m.session.report.questions().entries().size(), QuestionLog::kMaxEntries);
    QCOMPARE(m.session.report.votes().records().size(), VoteLog::kMaxRounds);
    const MeetingSnapshot s = MeetingSnapshot::build(m.session.report.capture());
    QVERIFY(s.questionsCut);
    QVERIFY(s.votesCut);
}

// Nothing here needs a window, so only a core application is made; a test with widgets could not
// run under it.
QTEST_GUILESS_MAIN(TstMeetingRecorder)
#include "tst_meeting_recorder.moc"
