// What the console records of a meeting for its report: talk time and floors from
// the talker messages and the host's floor, the question period, every vote round,
// and the present count over time, bounded for a long meeting.
#include "Meeting.h"
#include "report/PresenceSeries.h"

#include <QtTest>

class TstMeetingRecorder : public QObject
{
    Q_OBJECT
private slots:
    void talkAndFloors_data();
    void talkAndFloors();
    void questionLog();
    void voteRounds();
    void presenceSeries_data();
    void presenceSeries();
    void snapshotListsEveryoneByName();
    void logsStayBoundedAgainstAFloodingBridge();
};

namespace {
QString spoken(const Meeting &m, const QDateTime &now)
{
    QStringList out;
    for (const char *id : {"p1", "p2", "p3"}) {
        const SpeakerRecord *r = m.session.report.speakers().find(QString::fromLatin1(id));
        if (r && (r->totalTalkMs(now) || r->floors))
            out << QStringLiteral("%1=%2/%3").arg(id).arg(r->totalTalkMs(now) / 1000).arg(r->floors);
    }
    return out.join(QLatin1Char(' '));
}
} // namespace

void TstMeetingRecorder::talkAndFloors_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected"); // id=seconds talked/times given the floor, at the last step

    QTest::newRow("stretches add up, another talker ends one")
        << QStringList{"0 T p1~1", "30 T p2~1", "45 T p1~1", "60 T p1~0"} << "p1=45/0 p2=15/0";
    QTest::newRow("repeated mark is one stretch")
        << QStringList{"0 T p1~1", "10 T p1~1", "40 T p1~0"} << "p1=40/0";
    QTest::newRow("other letter case carries no mark")
        << QStringList{"0 T p1~1", "10 T P1~1", "30 T p1~1", "35 T p1~0"} << "p1=15/0";
    QTest::newRow("the last pair of a message holds the mark")
        << QStringList{"0 T p1~1~p2~1", "50 T p2~0"} << "p2=50/0";
    QTest::newRow("removed while talking") << QStringList{"0 T p1~1", "20 D p1", "90 T p1~0"} << "p1=20/0";
    QTest::newRow("still talking counts to now") << QStringList{"0 T p3~1", "25 C p1"} << "p3=25/0";
    QTest::newRow("floors from the queue")
        << QStringList{"0 S",  "5 Q p1 p2", "10 F",      "12 Q p2", "20 T p1~1",
                       "50 F", "51 Q",      "55 T p2~1", "70 E",    "80 T p2~0"}
        << "p1=35/1 p2=25/1";
    QTest::newRow("same questioner in two periods")
        << QStringList{"0 S", "1 Q p3", "2 F", "3 Q", "9 E", "10 S", "11 Q p3", "12 F", "13 Q", "20 E"}
        << "p3=0/2";
}

void TstMeetingRecorder::talkAndFloors()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    Meeting m;
    m.run(steps);
    QCOMPARE(spoken(m, m.t), expected);
}

void TstMeetingRecorder::questionLog()
{
    Meeting m;
    m.run(
        {"0 S", "5 Q p1 p2 p3", "10 F", "11 Q p2 p3", "40 F", "41 Q p3", "50 Q", "60 Q p1", "70 E", "71 Q"});
    const auto &log = m.session.report.questions().entries();
    using O = QuestionEntry::Outcome;
    struct Want
    {
        const char *id;
        int queued, floor, floorSeconds;
        O outcome;
        int ended;
    };
    const Want want[] = {{"p1", 5, 10, 30, O::Ended, 40},
                         {"p2", 5, 40, 30, O::Ended, 70},
                         {"p3", 5, -1, 0, O::Removed, 50},   // withdrew without the floor
                         {"p1", 60, -1, 0, O::Removed, 71}}; // queued again, still waiting at the end
    QCOMPARE(log.size(), std::size(want));
    for (size_t i = 0; i < log.size(); ++i) {
        const QuestionEntry &e = log[i];
        QCOMPARE(e.partyId, QString::fromLatin1(want[i].id));
        QCOMPARE(e.queuedAt, m.at(want[i].queued));
        QCOMPARE(e.floorAt, want[i].floor < 0 ? QDateTime() : m.at(want[i].floor));
        QCOMPARE(e.floorMs(m.t) / 1000, want[i].floorSeconds);
        QCOMPARE(e.outcome, want[i].outcome);
        QCOMPARE(e.endedAt, m.at(want[i].ended));
    }
    QCOMPARE(log[0].name, QStringLiteral("김민준"));
}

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
    QCOMPARE(votes.size(), size_t(3));
    auto counts = [](const VoteRecord &r) {
        QStringList out;
        for (const VoteAnswer &a : r.answers)
            out << QStringLiteral("%1:%2=%3").arg(a.slot).arg(a.text).arg(a.count);
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(votes[0].question, QStringLiteral("안건 1"));
    QCOMPARE(counts(votes[0]), QStringLiteral("1:찬성=3 2:반대=2 4:기권=1"));
    QCOMPARE(votes[0].notVoted, 4);
    QCOMPARE(votes[0].startedAt, m.at(10));
    QCOMPARE(votes[0].stoppedAt, m.at(30));
    QCOMPARE(counts(votes[1]), QStringLiteral("1:찬성=6 2:반대=3 4:기권=1"));
    QCOMPARE(votes[1].notVoted, 0);
    QCOMPARE(votes[1].startedAt, m.at(40));
    QCOMPARE(votes[1].stoppedAt, m.at(50));
    // A new question ends the round still taking ballots.
    QCOMPARE(votes[2].question, QStringLiteral("안건 3"));
    QCOMPARE(votes[2].startedAt, m.at(80));
    QCOMPARE(votes[2].stoppedAt, m.at(90));
}

void TstMeetingRecorder::presenceSeries_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("everyMs");
    QTest::addColumn<int>("changeEvery"); // the count changes every n samples (0: never)
    QTest::addColumn<int>("maxPoints");
    QTest::addColumn<int>("expectedPoints"); // -1: only bounded

    QTest::newRow("each change far apart is kept") << 50 << 5000 << 1 << 2000 << 50;
    QTest::newRow("a quiet hour: a point a minute") << 3600 << 1000 << 0 << 2000 << 61; // and the spike's two
    QTest::newRow("ten hours of steady change, thinned") << 360000 << 100 << 1 << 2000 << -1;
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
    const int spikeAt = samples / 3;
    int count = 100;
    for (int i = 0; i < samples; ++i) {
        if (changeEvery && i % changeEvery == 0) count = 100 + (i / changeEvery) % 50;
        series.sample(start.addMSecs(qint64(i) * everyMs), i == spikeAt ? 5000 : count);
    }
    const auto &p = series.points();
    if (expectedPoints >= 0) QCOMPARE(int(p.size()), expectedPoints);
    QVERIFY(int(p.size()) <= maxPoints);
    QVERIFY(p.size() >= size_t(std::min(samples, maxPoints / 4)) || expectedPoints >= 0);
    QCOMPARE(p.front().atMs, start.toMSecsSinceEpoch());
    // The whole span stays: the last point is within one spacing of the last sample.
    QVERIFY(start.addMSecs(qint64(samples - 1) * everyMs).toMSecsSinceEpoch() - p.back().atMs <=
            std::max<qint64>(series.gapMs(), PresenceSeries::kQuietPointMs));
    for (size_t i = 1; i < p.size(); ++i)
        QVERIFY(p[i].atMs > p[i - 1].atMs);
    QCOMPARE(series.peak(), 5000);
    QCOMPARE(series.peakAtMs(), start.addMSecs(qint64(spikeAt) * everyMs).toMSecsSinceEpoch());
}

void TstMeetingRecorder::snapshotListsEveryoneByName()
{
    Meeting m;
    m.route({AcvWire::details("p2", "이서연", "010-2222-0002"), AcvWire::add("p4", "가나다")});
    m.run({"0 C p2", "10 T p2~1", "20 C p1", "40 X p2", "50 D p4", "60 T p2~0"});
    const MeetingSnapshot s = MeetingSnapshot::build(m.session.report.capture());
    QStringList rows;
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
    QVERIFY(!s.endedAt.isValid());
    QCOMPARE(s.presentNow, 1);
}

void TstMeetingRecorder::logsStayBoundedAgainstAFloodingBridge()
{
    Meeting m;
    // One caller joining and leaving the queue, and a vote switched on and off, over and over.
    for (int i = 0; i < int(QuestionLog::kMaxEntries) + 50; ++i) {
        m.step(QStringLiteral("%1 Q p1").arg(i));
        m.step(QStringLiteral("%1 Q").arg(i));
    }
    m.step("0 V 1~안건~가~나~~~~~~~");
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

QTEST_GUILESS_MAIN(TstMeetingRecorder)
#include "tst_meeting_recorder.moc"
