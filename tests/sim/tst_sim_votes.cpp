// Votes on the simulated bridge: a configured question is announced, ballots come in
// as key presses, the counts reach the consoles throttled, complete or stopped.
#include "SimHarness.h"
#include "base/Cp949.h"
#include "model/VoteDesk.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A count message of "ACV.V.A": completion flag, not yet voted, slots 1 to 9.
struct Tally
{
    // "1" once the round is complete or stopped, "0" while it runs; empty in a Tally that could
    // not be read.
    QByteArray complete;
    // The -1 marks a message that is no count message; nextTally() skips on it.
    int notYet = -1;
    Fields counts;
};

// Yields the default Tally unless field 3 is "2" (the question carries "1") and there are 15
// fields: flag at 4, not yet voted at 5, the nine slots at 6 to 14. The size check must come
// before f[5].
Tally tallyOf(const Fields &f)
{
    if (f.value(3) != "2" || f.size() != 15) return {};
    bool ok = false;
    const int notYet = f[5].toInt(&ok);
    // toInt() gives 0 for text that is no number, and 0 would read as "all have voted", so a
    // failed conversion becomes -1.
    return {f[4], ok ? notYet : -1, f.mid(6)};
}

// Unused slots are empty and toInt() makes them 0, so they add nothing.
int sum(const Fields &counts)
{
    int n = 0;
    for (const QByteArray &c : counts) n += c.toInt();
    return n;
}

// The 3 must agree with the number of answers after it; refusals_data() has a row where it does
// not.
const QByteArray kConfig = Cp949::encode(u"ACC.V.CONFIG~정관 변경의 건~3~찬성~반대~기권"_s);

} // namespace

class TestSimVotes : public QObject
{
    Q_OBJECT

    SimHarness m_h;
    std::unique_ptr<ConsoleProbe> m_console;
    int m_voters = 0; // connected, not the operator line

    // The reply names the conference in field 3 and the result in field 4: "0" taken, "1" refused.
    // A reply without this conference's id gives a text that matches neither.
    QByteArray answerTo(const QByteArray &command)
    {
        const Fields f = m_console->next(command);
        return f.value(3) == m_h.confId() ? f.value(4) : "no answer";
    }
    // The question travels under the same command, ACV.V.A; its notYet of -1 makes the filter pass
    // over it. An empty result from next() turns into the default Tally, so the caller's compare
    // fails.
    Tally nextTally(const std::function<bool(const Tally &)> &test = {}, int timeoutMs = 3000)
    {
        return tallyOf(m_console->next("ACV.V.A", timeoutMs, [&](const Fields &f) {
            const Tally t = tallyOf(f);
            return t.notYet >= 0 && (!test || test(t));
        }));
    }
    // ACQUIRE has to go first: without it the same CONFIG is answered "1", as the first row of
    // refusals_data() expects.
    void configure()
    {
        m_console->control("ACC.V.ACQUIRE");
        m_console->control(kConfig);
        QCOMPARE(answerTo("ACC.V.CONFIG"), "0");
    }

private slots:
    void init()
    {
        QVERIFY(m_h.start());
        m_console = m_h.hostConsole();
        QVERIFY(m_console);
        m_voters = 0;
        const sim::Conference &conf = m_h.sim->demoConference();
        // The comparison adds 1 for a connected participant and 0 for another. The sum is the
        // notYet expected right after a START.
        for (qsizetype i = 0; i < conf.count(); ++i) m_voters += conf.at(i).call == sim::CallState::Connected;
    }

    // The probe goes before the simulator it is connected to.
    void cleanup()
    {
        m_console.reset();
        m_h.sim.reset();
    }

    // With crowd voting off, ballots come from castVote() alone, so exact counts can be expected.
    void roundByHandWithStopAndRevote()
    {
        m_h.sim->setCrowdVoting(false);
        configure();
        const Fields config = m_console->next("ACV.V.A");
        // Three leading fields, the "1", the question and nine answer slots make 14. Three answers
        // fill fields 5 to 7, which leaves 8 to 13 as six empty ones.
        QCOMPARE(config.size(), 14);
        QCOMPARE(config.value(3), "1");
        QCOMPARE(Cp949::decode(config.value(4)), u"정관 변경의 건"_s);
        QCOMPARE(Cp949::decode(config.mid(5, 3).join('|')), u"찬성|반대|기권"_s);
        QCOMPARE(config.mid(8), Fields(6));

        m_console->control("ACC.V.START");
        QCOMPARE(answerTo("ACC.V.START"), "0");
        Tally t = nextTally();
        QCOMPARE(t.complete, "0");
        QCOMPARE(t.notYet, m_voters);
        // A slot with an answer starts at "0", a slot without one stays empty.
        QCOMPARE(t.counts, (Fields{"0", "0", "0", "", "", "", "", "", ""}));

        const QString a = QString::fromLatin1(m_h.idOf(u"박지훈"_s)), b = QString::fromLatin1(m_h.idOf(u"이서연"_s));
        m_h.sim->castVote(a, 1);
        m_h.sim->castVote(b, 3);
        m_h.sim->castVote(a, 2);                                        // a second ballot does not count
        m_h.sim->castVote(QString::fromLatin1(m_h.idOf(u"윤지우"_s)), 4); // no such answer
        m_h.sim->castVote(QString::fromLatin1(m_h.idOf(u"강하은"_s)), 1); // no live call
        // Of the five ballots two count: 박지훈 for 1 and 이서연 for 3. Counts are throttled, so the
        // test waits for the message that holds both instead of taking the next one.
        t = nextTally([&](const Tally &x) { return x.notYet == m_voters - 2; });
        QCOMPARE(t.counts.mid(0, 3), (Fields{"1", "0", "1"}));
        QCOMPARE(t.complete, "0");
        QCOMPARE(m_console->next("ACV.P.DTMF").mid(3), (Fields{a.toLatin1(), "1"}));

        // RELEASE follows at once, before the final count is read: giving up the vote must not
        // swallow that count.
        m_console->control("ACC.V.STOP");
        m_console->control("ACC.V.RELEASE");
        QCOMPARE(answerTo("ACC.V.STOP"), "0");
        QCOMPARE(answerTo("ACC.V.RELEASE"), "0");
        t = nextTally([](const Tally &x) { return x.complete == "1"; });
        QCOMPARE(t.counts.mid(0, 3), (Fields{"1", "0", "1"}));
        // 윤지우 has no counted ballot yet, so it is the stop, not the rule against a second ballot,
        // that keeps this one out.
        m_h.sim->castVote(QString::fromLatin1(m_h.idOf(u"윤지우"_s)), 1);
        // Not counted: no count message now, none waiting for its interval.
        QVERIFY(!m_h.sim->votes().countsDue());
        // The round trip brings in whatever was sent before it, so an empty takeAll() afterwards
        // proves that nothing came.
        QVERIFY(m_console->sync());
        // Released, the vote still holds its question and its result for the console.
        QCOMPARE(m_console->takeAll("ACV.V.A").size(), 0);

        // Started again: every ballot counts anew.
        m_console->control("ACC.V.START");
        // START alone opens the new round; neither ACQUIRE nor CONFIG is sent again after the
        // RELEASE.
        t = nextTally();
        QCOMPARE(t.notYet, m_voters);
        QCOMPARE(t.complete, "0");
        QCOMPARE(sum(t.counts), 0);
        // None ignored but the round trip.
        QCOMPARE(m_h.sim->sessionStats().first().ignoredRequests, quint64(m_console->syncs()));
    }

    void theRoomVotesToCompletion()
    {
        m_h.sim->setVoteSeconds(0.3);
        // The spy has to listen before START, or a quick completion could be missed.
        QSignalSpy completed(m_h.sim.get(), &sim::BridgeSimulator::voteCompleted);
        configure();
        m_console->control("ACC.V.START");
        const Tally last = nextTally([](const Tally &x) { return x.complete == "1"; });
        QCOMPARE(last.notYet, 0);
        // Which answers the room picks is not fixed, so the test checks the total alone.
        QCOMPARE(sum(last.counts), m_voters);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed.first().first().toString(), m_h.sim->demoConference().id());
    }

    // A voter who leaves without voting lowers notYet by one, and a new count message goes out
    // although no ballot was cast.
    void leavingVotersAreNotWaitedFor()
    {
        m_h.sim->setCrowdVoting(false);
        configure();
        m_console->control("ACC.V.START");
        QCOMPARE(nextTally().notYet, m_voters);
        m_console->control("ACC.P.DESTROY~" + m_h.idOf(u"박지훈"_s) + "~1");
        QCOMPARE(nextTally().notYet, m_voters - 1);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("acquire");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("configure without acquiring") << false << kConfig;
        QTest::newRow("no answers") << true << QByteArray("ACC.V.CONFIG~Q~0");
        // One answer more than the nine slots a message has.
        QTest::newRow("ten answers") << true << QByteArray("ACC.V.CONFIG~Q~10~1~2~3~4~5~6~7~8~9~10");
        QTest::newRow("fewer answers than announced") << true << QByteArray("ACC.V.CONFIG~Q~3~a~b");
        QTest::newRow("count not a number") << true << QByteArray("ACC.V.CONFIG~Q~two~a~b");
        QTest::newRow("start before any question") << true << QByteArray("ACC.V.START");
        QTest::newRow("stop before any question") << true << QByteArray("ACC.V.STOP");
    }

    void refusals()
    {
        QFETCH(bool, acquire);
        QFETCH(QByteArray, request);
        if (acquire) m_console->control("ACC.V.ACQUIRE");
        m_console->control(request);
        QCOMPARE(answerTo(request.split('~').first()), "1");
        // Read before sync(), because the round trip itself adds to the ignored requests.
        QCOMPARE(m_h.sim->sessionStats().first().ignoredRequests, 1u);
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.V.A").size(), 0);
    }

    void latecomerSeesQuestionAndCounts()
    {
        m_h.sim->setCrowdVoting(false);
        configure();
        m_console->control("ACC.V.START");
        // Waiting for the first count makes sure the vote is running before the second console
        // logs in.
        QCOMPARE(nextTally().notYet, m_voters);
        ConsoleProbe late(m_h.sim->port());
        QVERIFY(!late.login("ACV~1~" + m_h.confId()).isEmpty());
        QCOMPARE(late.next("ACV.V.A").value(3), "1");
        QCOMPARE(tallyOf(late.next("ACV.V.A")).notYet, m_voters);
        QVERIFY(!late.next("ACV.OL").isEmpty());
    }

    void thousandsOfBallotsGiveFewCountMessages()
    {
        m_h.sim->setLoad(2000);
        m_h.sim->setVoteSeconds(1);
        ConsoleProbe c(m_h.sim->port());
        QVERIFY(!c.login("ACV~1~" + m_h.confId()).isEmpty());
        QVERIFY(!c.next("ACV.OL", 5000).isEmpty());
        // Drops what the login brought, so that the messages taken below begin with the vote.
        c.clear();
        m_h.sim->startVoteLoad();
        // Waits for the final count. The question is still there for takeAll() below, so this wait
        // does not use up the messages it passes over.
        QVERIFY(!c.next("ACV.V.A", 3000, [](const Fields &f) { return f.value(4) == "1" && f.value(3) == "2"; }).isEmpty());
        QList<Fields> tallies = c.takeAll("ACV.V.A");
        QCOMPARE(tallies.takeFirst().value(3), "1"); // the question came first
        // Coalesced: far fewer count messages than ballots, each consistent.
        QVERIFY2(tallies.size() < 2000 / 10, qPrintable(QString::number(tallies.size())));
        // Starts at the full number; from one message to the next notYet may stay equal but never
        // rise.
        int lastNotYet = 2000;
        for (const Fields &f : std::as_const(tallies)) {
            const Tally t = tallyOf(f);
            QVERIFY(t.notYet >= 0 && t.notYet <= lastNotYet);
            // A voter is either in a slot or not yet counted: with 500 still to vote, the slots
            // must add up to 1500.
            QCOMPARE(sum(t.counts) + t.notYet, 2000);
            lastNotYet = t.notYet;
        }
    }
};

QTEST_GUILESS_MAIN(TestSimVotes)
#include "tst_sim_votes.moc"
