// The console's meeting report held against the simulated bridge's own account of the
// same meeting: a short meeting over loopback (arrivals, talk, a floor, a vote, a
// departure) must leave the two in agreement, and a report altered in one number
// must not.
#include "BridgeSimulator.h"
#include "core/ConsoleCore.h"
#include "directory/Directory.h"
#include "model/Conference.h"
#include "model/MeetingAccount.h"
#include "report/MeetingSnapshot.h"
#include "report/ReportJson.h"
#include "startup/Settings.h"
#include "support/ReportComparison.h"
#include "support/ScriptedDialogs.h"
#include "vote/FileViewer.h"
#include "vote/VoteRun.h"
#include "vote/VoteSetupPrompt.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Upper bound of one wait, not a pause: the QTRY macros return as soon as their condition holds,
// so only a step that fails costs the full 15 seconds.
constexpr int kWaitMs = 15000; // loopback on a busy machine

// Stands in for the vote form on screen. The form is handed out once: std::exchange leaves nullopt
// behind, so a second exec() without a refill returns no form.
struct OneForm : VoteSetupPrompt
{
    std::optional<VoteForm> form;
    std::optional<VoteForm> exec() override { return std::exchange(form, std::nullopt); }
};

// Reports success without opening anything, so the vote can be run with no display.
struct NoViewer : FileViewer
{
    bool open(const QString &) override { return true; }
};

// The report with one participant's entry changed by `edit`.
QByteArray withParticipant(const QByteArray &json, const QString &partyId, const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject root = QJsonDocument::fromJson(json).object();
    QJsonArray people = root.value("participants").toArray();
    for (qsizetype i = 0; i < people.size(); ++i) {
        QJsonObject p = people[i].toObject();
        // When no entry has this id, edit never runs and the data stays as it was; the calling
        // case then fails, because it expects exactly one difference.
        if (p.value("partyId").toString() != partyId) continue;
        edit(p);
        // toObject() and toArray() give copies, so the changed entry has to be put back into the
        // array, and the array back into the root, or the edit is lost.
        people[i] = p;
    }
    root["participants"] = people;
    return QJsonDocument(root).toJson();
}

} // namespace

// One meeting is played in initTestCase() and frozen into two JSON texts. The cases after it
// compare those texts or altered copies and never change the originals, so they do not depend on
// each other's order. The gap case builds its own small documents and needs nothing from the
// meeting.
class TstReportAgainstBridge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportAgreesWithTheBridge();
    void alteredReportDisagrees_data();
    void alteredReportDisagrees();
    void gapsLeaveOutWhatTheConsoleCouldNotSee();

private:
    std::unique_ptr<sim::BridgeSimulator> m_sim;
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Settings> m_settings;
    // Built from m_dialogs and m_settings and connected to m_sim. Members are destroyed in reverse
    // order of declaration, so the console goes before all three; keep it declared after them.
    std::unique_ptr<ConsoleCore> m_core;
    // The console's report and the bridge's account, both written at the end of initTestCase(). Qt
    // Test skips the cases if that function fails, so they are not read half made.
    QByteArray m_report, m_account;
    // Party ids, one participant for each kind of event, so that an alteration can aim at the
    // entry where that event shows.
    QString m_talker, m_questioner, m_leaver, m_arrival, m_flaky;
};

// The meeting, once: every case below reads the two JSONs it leaves.
void TstReportAgainstBridge::initTestCase()
{
    sim::SimOptions o;
    // Port 0 lets the system choose a free port; the console is given the real one through
    // m_sim->port().
    o.port = 0;
    o.httpPort = -1;
    o.quiet = true; // nothing happens in the room unless this test makes it happen
    o.ringMs = 50;
    m_sim = std::make_unique<sim::BridgeSimulator>(o);
    QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
    // The vote below expects exactly 3 and 1, so only the ballots cast by this test may count.
    m_sim->setCrowdVoting(false);
    // Kept in the temporary directory, so the run neither reads nor changes settings stored
    // elsewhere on the machine.
    m_settings = std::make_unique<Settings>(m_dir.filePath("orvanta-console.ini"));
    m_core = std::make_unique<ConsoleCore>(m_dialogs, *m_settings, false);
    m_core->values.launch.role = QStringLiteral("A");
    m_core->values.launch.confKey = o.confKey;
    m_core->values.launch.passcode = o.passcode;
    m_core->values.launch.directoryNumber = int(sim::Directory::kDemoNumber);
    QCOMPARE(m_core->startup(QStringLiteral("127.0.0.1"), m_sim->port()).run(), StartupSequence::Outcome::Running);
    sim::Conference &conf = m_sim->demoConference();
    ConsoleCore &core = *m_core;
    // Running does not by itself mean the list is complete, so wait until the table holds as many
    // rows as the bridge has participants before looking anyone up.
    QTRY_COMPARE_WITH_TIMEOUT(core.table.size(), conf.count(), kWaitMs);
    QVERIFY(m_sim->account().begun());
    core.talkSlot.toggle(); // the bridge marks who talks

    // Gives the first participant with this name, or an empty string; the check after the four
    // lookups stops the test if one was not found.
    auto idOf = [&conf](const QString &name) {
        for (qsizetype i = 0; i < conf.count(); ++i)
            if (conf.at(i).name == name) return conf.at(i).id;
        return QString();
    };
    // Looks the row up afresh on each call, since the table can change while a wait polls. A
    // missing row gives a text that matches no status instead of a null access.
    auto status = [&core](const QString &id) {
        const PartyRow *r = core.table.find(id);
        return r ? r->conStatus().toString() : QStringLiteral("<none>");
    };
    auto talking = [&core](const QString &id) {
        const PartyRow *r = core.table.find(id);
        return r && r->talking;
    };
    m_talker = idOf(QStringLiteral("박지훈"));
    m_questioner = idOf(QStringLiteral("김민준"));
    m_leaver = idOf(QStringLiteral("윤지우"));
    m_flaky = idOf(QStringLiteral("이서연"));
    QVERIFY(!m_talker.isEmpty() && !m_questioner.isEmpty() && !m_leaver.isEmpty() && !m_flaky.isEmpty());

    // A line that drops and comes back more often than a participant's stretches are kept.
    constexpr int kDrops = sim::MeetingAccount::kMaxStretches + 8;
    for (int i = 0; i < kDrops; ++i) {
        QVERIFY(m_sim->setParticipantState(m_flaky, sim::CallState::CutOff));
        QVERIFY(m_sim->setParticipantState(m_flaky, sim::CallState::Connected));
    }
    QTRY_COMPARE_WITH_TIMEOUT(status(m_flaky), QStringLiteral("연결"), kWaitMs);

    // Someone dials in and is answered.
    m_arrival = m_sim->joinParticipant(QStringLiteral("오세린"), QStringLiteral("01055501234"));
    QTRY_COMPARE_WITH_TIMEOUT(status(m_arrival), QStringLiteral("연결"), kWaitMs);

    // One talks, then stops.
    QVERIFY(m_sim->setTalking(m_talker, true));
    // The talk must be seen on the console before it is switched off. Sent back to back, both
    // changes could be handled between two polls, and this wait would miss the talk.
    QTRY_VERIFY_WITH_TIMEOUT(talking(m_talker), kWaitMs);
    QVERIFY(m_sim->setTalking(m_talker, false));
    QTRY_VERIFY_WITH_TIMEOUT(!talking(m_talker), kWaitMs);

    // A question period: one asks and is given the floor.
    core.questionCommands.startQuestions();
    QTRY_VERIFY_WITH_TIMEOUT(conf.questions.open, kWaitMs);
    // The bridge opening the period is not enough: the questioner's row must have reached the
    // listening state on the console too before the question is asked.
    QTRY_COMPARE_WITH_TIMEOUT(status(m_questioner), QStringLiteral("듣기"), kWaitMs);
    QVERIFY(m_sim->askQuestion(m_questioner));
    // The request has to be in the console's queue before the cursor can be put on row 0 and the
    // floor given.
    QTRY_COMPARE_WITH_TIMEOUT(core.questions.size(), qsizetype(1), kWaitMs);
    core.questions.setCurrentPos(0);
    core.questionCommands.giveFloorToNext();
    QTRY_VERIFY_WITH_TIMEOUT(talking(m_questioner), kWaitMs);
    core.questionCommands.endQuestions();
    // The question period must be released on the bridge before the vote begins.
    QTRY_VERIFY_WITH_TIMEOUT(!conf.questions.acquired, kWaitMs);

    // A vote: three for, one against.
    OneForm prompt;
    // The optional starts empty, and writing through form-> is only valid once it holds a value.
    prompt.form.emplace();
    prompt.form->question = QStringLiteral("제3호 의안: 이사 선임의 건");
    prompt.form->answers[0] = QStringLiteral("찬성");
    prompt.form->answers[1] = QStringLiteral("반대");
    NoViewer viewer;
    VoteRun run(core.requests, core.dialogs, core.log, core.voteBoard, prompt, viewer);
    run.configureVote();
    // One row for each answer filled in above, so two.
    QTRY_COMPARE_WITH_TIMEOUT(core.voteBoard.table().size(), qsizetype(2), kWaitMs);
    m_dialogs.answers = {true};
    run.startVote();
    QTRY_VERIFY_WITH_TIMEOUT(conf.vote.running, kWaitMs);
    // Ballots name answers counting from 1: three for the first and one for the second, which the
    // board must show as {3, 1}.
    const QList<int> ballots{1, 1, 1, 2};
    QStringList voters;
    // Takes the first four participants whose vote the bridge is still waiting for. The size check
    // after the loop keeps voters[i] within range if fewer were pending.
    for (qsizetype i = 0; i < conf.count() && voters.size() < ballots.size(); ++i)
        if (conf.vote.pending.contains(conf.at(i).id)) voters << conf.at(i).id;
    QCOMPARE(voters.size(), ballots.size());
    for (qsizetype i = 0; i < ballots.size(); ++i) QVERIFY(m_sim->castVote(voters[i], ballots[i]));
    auto boardCounts = [&core] {
        QList<int> out;
        for (const VoteRow &r : core.voteBoard.table().rows()) out << r.ChoiceCount;
        return out;
    };
    // All four ballots must be on the console's board before the vote is stopped and the report
    // captured.
    QTRY_COMPARE_WITH_TIMEOUT(boardCounts(), (QList<int>{3, 1}), kWaitMs);
    m_dialogs.answers = {true};
    run.stopVote();
    QTRY_VERIFY_WITH_TIMEOUT(!conf.vote.acquired, kWaitMs);

    // Someone hangs up.
    QVERIFY(m_sim->setParticipantState(m_leaver, sim::CallState::Ended));
    // Without this wait the report could be captured while the console still shows the leaver
    // connected.
    QTRY_COMPARE_WITH_TIMEOUT(status(m_leaver), QStringLiteral("종료"), kWaitMs);

    // Both sides are taken one after the other once every event has been waited for, so they
    // describe the same state of the meeting.
    m_report = ReportJson::encode(MeetingSnapshot::build(core.report.capture()));
    m_account = m_sim->account().toJson();
    QVERIFY(m_dialogs.errorBoxes.isEmpty());
}

void TstReportAgainstBridge::reportAgreesWithTheBridge()
{
    const QStringList differences = ReportComparison::compare(m_report, m_account);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    // The account holds what happened, so agreeing with it is not agreeing on nothing.
    const QJsonObject account = QJsonDocument::fromJson(m_account).object();
    QCOMPARE(account.value("source").toString(), QStringLiteral("simulator"));
    const sim::MeetingAccount::Person *questioner = m_sim->account().person(m_questioner);
    const sim::MeetingAccount::Person *leaver = m_sim->account().person(m_leaver);
    const sim::MeetingAccount::Person *arrival = m_sim->account().person(m_arrival);
    QVERIFY(questioner && leaver && arrival);
    QCOMPARE(questioner->floors, 1);
    QVERIFY(!leaver->connected() && leaver->connectionCount == 1);
    QVERIFY(arrival->connected());
    const sim::MeetingAccount::Person *flaky = m_sim->account().person(m_flaky);
    QVERIFY(flaky);
    // The first connection plus kMaxStretches + 8 returns makes kMaxStretches + 9. Only
    // kMaxStretches entries are kept, and the last one carries the other 9 as folded, so no
    // connection goes uncounted.
    QCOMPARE(flaky->connectionCount, sim::MeetingAccount::kMaxStretches + 9);
    QCOMPARE(flaky->connections.size(), size_t(sim::MeetingAccount::kMaxStretches));
    QCOMPARE(flaky->connections.back().folded, 9);
    QCOMPARE(m_sim->account().person(m_talker)->talkCount, 1);
    QCOMPARE(m_sim->account().rounds().size(), size_t(1));
    QCOMPARE(m_sim->account().rounds().front().counts, (std::vector<int>{3, 1}));
}

// Each row names the alteration to make and a piece of the text its difference must contain.
void TstReportAgainstBridge::alteredReportDisagrees_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected"); // a word of the difference it must be told as
    QTest::newRow("a floor more") << "floors" << "floor";
    QTest::newRow("talk a minute longer") << "talk" << "talked";
    QTest::newRow("a connection ten seconds longer") << "seconds" << "lasted";
    QTest::newRow("a departure an hour later") << "left" << "ended at";
    QTest::newRow("a participant missing") << "missing" << "not in the console's report";
    QTest::newRow("a vote miscounted") << "vote" << "votes in the console's report";
}

void TstReportAgainstBridge::alteredReportDisagrees()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    QByteArray altered;
    if (change == u"floors") {
        altered = withParticipant(m_report, m_questioner, [](QJsonObject &p) { p["floors"] = p["floors"].toInt() + 1; });
    } else if (change == u"talk") {
        altered = withParticipant(m_report, m_talker, [](QJsonObject &p) { p["talkSeconds"] = p["talkSeconds"].toInteger() + 60; });
    } else if (change == u"seconds" || change == u"left") {
        // Capturing change by reference is fine here: withParticipant() calls the lambda before it
        // returns and does not keep it.
        altered = withParticipant(m_report, m_leaver, [&change](QJsonObject &p) {
            QJsonArray stretches = p["connections"].toArray();
            QJsonObject last = stretches.last().toObject();
            if (change == u"seconds") {
                // Only the length changes and both times stay, so the entry differs from the
                // account in one value. The other branch does the reverse: it moves the end by an
                // hour and leaves the seconds alone.
                last["seconds"] = last["seconds"].toInteger() + 10;
            } else {
                const QDateTime left = QDateTime::fromString(last["disconnectedAt"].toString(), Qt::ISODate);
                last["disconnectedAt"] = sim::MeetingAccount::localTime(left.addSecs(3600).toMSecsSinceEpoch());
            }
            stretches[stretches.size() - 1] = last;
            p["connections"] = stretches;
        });
    } else if (change == u"missing") {
        QJsonObject root = QJsonDocument::fromJson(m_report).object();
        QJsonArray people = root["participants"].toArray();
        // Removing an entry moves the next one into its place, so i steps back first: after
        // removal at 2, i becomes 1 and the loop goes on at 2 again.
        for (qsizetype i = 0; i < people.size(); ++i)
            if (people[i].toObject().value("partyId").toString() == m_arrival) people.removeAt(i--);
        root["participants"] = people;
        altered = QJsonDocument(root).toJson();
    } else if (change == u"vote") {
        QJsonObject root = QJsonDocument::fromJson(m_report).object();
        QJsonArray votes = root["votes"].toArray();
        QJsonObject round = votes[0].toObject();
        QJsonArray answers = round["answers"].toArray();
        QJsonObject second = answers[1].toObject();
        // The answer against goes from 1 to 2. Each level is a copy, so the change is written back
        // from answer to round to votes to root.
        second["count"] = second["count"].toInt() + 1;
        answers[1] = second;
        round["answers"] = answers;
        votes[0] = round;
        root["votes"] = votes;
        altered = QJsonDocument(root).toJson();
    }
    // Altered stays empty if a row names a change that no branch handles.
    QVERIFY(!altered.isEmpty() && altered != m_report);
    const QStringList differences = ReportComparison::compare(altered, m_account);
    // Exactly one: the alteration is noticed, and it does not spill over into differences about
    // values that were left alone.
    QCOMPARE(differences.size(), qsizetype(1));
    QVERIFY2(differences.first().contains(expected), qPrintable(differences.first()));
}

// The console lost the bridge for a while: it saw a stretch end when the link went,
// the bridge kept the line up. The report's gap says so, and only then is it no
// disagreement; the stretch after the gap is still held to the account.
void TstReportAgainstBridge::gapsLeaveOutWhatTheConsoleCouldNotSee()
{
    // Builds a report or an account of one participant with two stretches. Only the end and length
    // of the first stretch vary; the second always runs from 10:05 to 10:06, after the gap.
    auto doc = [](const QString &firstEnd, int firstSeconds, const QJsonArray &gaps, bool account) {
        const QJsonArray connections{
            QJsonObject{{"connectedAt", "2026-03-02T10:00:00+09:00"}, {"disconnectedAt", firstEnd},
                        {"seconds", firstSeconds}, {"foldedConnections", 0}},
            QJsonObject{{"connectedAt", "2026-03-02T10:05:00+09:00"}, {"disconnectedAt", "2026-03-02T10:06:00+09:00"},
                        {"seconds", 60}, {"foldedConnections", 0}}};
        const QJsonObject person{{"partyId", "20001"}, {"name", "김민준"}, {"connections", connections},
                                 {"talkSeconds", 0}, {"floors", 0}};
        QJsonObject root{{"participants", QJsonArray{person}}, {"votes", QJsonArray()}};
        if (account) root["source"] = "simulator";
        if (!gaps.isEmpty()) root["gaps"] = gaps;
        return QJsonDocument(root).toJson();
    };
    const QByteArray account = doc("2026-03-02T10:02:00+09:00", 120, {}, true);
    const QJsonArray gap{QJsonObject{{"from", "2026-03-02T10:00:20+09:00"}, {"to", "2026-03-02T10:03:00+09:00"}}};
    // The console saw the first stretch end at 10:00:20 after 20 seconds, the bridge at 10:02:00
    // after 120. Both ends lie within the gap from 10:00:20 to 10:03:00, so nothing is reported.
    QCOMPARE(ReportComparison::compare(doc("2026-03-02T10:00:20+09:00", 20, gap, false), account), QStringList());
    // The same report without the gap: the first stretch now disagrees in both its end and its
    // length, hence two.
    QCOMPARE(ReportComparison::compare(doc("2026-03-02T10:00:20+09:00", 20, {}, false), account).size(), qsizetype(2));
    // The gap does not cover the stretch after it.
    QByteArray laterChanged = doc("2026-03-02T10:00:20+09:00", 20, gap, false);
    // This time occurs once in the text, as the end of the second stretch. Its 60 seconds stay, so
    // only the end differs.
    laterChanged.replace("10:06:00", "10:07:00");
    const QStringList differences = ReportComparison::compare(laterChanged, account);
    QCOMPARE(differences.size(), qsizetype(1));
    QVERIFY2(differences.first().contains(QStringLiteral("connection 2 ended at")), qPrintable(differences.first()));
}

QTEST_GUILESS_MAIN(TstReportAgainstBridge)
#include "tst_report_against_bridge.moc"
