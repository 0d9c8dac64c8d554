// The question period on the simulated bridge: participants queue by keypad, the
// console in charge gives the floor and takes people off, and every change of the
// queue reaches the consoles as one whole queue message.
#include "SimHarness.h"
#include "wire/WideText.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An "ACV.Q.A" as (form, waiting ids).
struct Queue
{
    QByteArray form;
    Fields ids;
    bool operator==(const Queue &o) const { return form == o.form && ids == o.ids; }
};

Queue queueOf(const Fields &f)
{
    // The count says how many ids follow; the message must carry exactly those.
    if (f.size() != 6 + f.value(5).toInt()) return {"malformed", f};
    return {f.value(3), f.mid(6)};
}

char *toString(const Queue &q)
{
    return QTest::toString(q.form + " [" + q.ids.join(' ') + ']');
}

} // namespace

class TestSimQuestions : public QObject
{
    Q_OBJECT

    SimHarness m_h;
    std::unique_ptr<ConsoleProbe> m_console;

    Queue nextQueue(int timeoutMs = 2000) { return queueOf(m_console->next("ACV.Q.A", timeoutMs)); }
    QByteArray answerTo(const QByteArray &command)
    {
        const Fields f = m_console->next(command);
        return f.value(3) == m_h.confId() ? f.value(4) : "no answer";
    }
    void openPeriod()
    {
        m_console->control("ACC.Q.ACQUIRE");
        m_console->control("ACC.Q.START");
        QCOMPARE(nextQueue(), (Queue{"2", {}}));
    }

private slots:
    void init()
    {
        QVERIFY(m_h.start());
        m_console = m_h.hostConsole();
        QVERIFY(m_console);
    }

    void cleanup()
    {
        m_console.reset();
        m_h.sim.reset();
    }

    void queueFollowsKeysFloorAndRemovals()
    {
        const QByteArray a = m_h.idOf(u"박지훈"_s), b = m_h.idOf(u"이서연"_s), c = m_h.idOf(u"윤지우"_s);
        // Before the period opens, asking does nothing.
        QVERIFY(m_h.sim->askQuestion(QString::fromLatin1(a)));
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.Q.A").size(), 0);

        openPeriod();
        for (const QByteArray &id : {a, b, c}) QVERIFY(m_h.sim->askQuestion(QString::fromLatin1(id)));
        QCOMPARE(nextQueue(), (Queue{"2", {a}}));
        QCOMPARE(nextQueue(), (Queue{"2", {a, b}}));
        QCOMPARE(nextQueue(), (Queue{"2", {a, b, c}}));
        // The keys are reported as any others.
        QCOMPARE(m_console->next("ACV.P.DTMF").mid(3), (Fields{a, "*1"}));
        // Asking twice, or without a live call, changes nothing.
        m_h.sim->askQuestion(QString::fromLatin1(b));
        m_h.sim->askQuestion(QString::fromLatin1(m_h.idOf(u"강하은"_s)));
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.Q.A").size(), 0);

        // The floor goes to a listener: the queue loses them, and they talk.
        m_console->view("ACV.SA.ALTER~TalkerUpdatesEnabled~1");
        m_console->control("ACC.Q.PROMOTE~" + b);
        QCOMPARE(answerTo("ACC.Q.PROMOTE"), "0");
        const Fields promoted = m_console->next("ACV.Q.A");
        QCOMPARE(queueOf(promoted), (Queue{"2", {a, c}}));
        QCOMPARE(promoted.value(4), b);
        QCOMPARE(placeOf(m_console->next("ACV.P.A", 2000, [&](const Fields &f) { return f[3] == b; })),
                 (QPair<QByteArray, QByteArray>{"1", "2"}));
        QCOMPARE(m_console->next("ACV.P.TALKER").mid(3).mid(-2), (Fields{b, "1"}));

        m_console->control("ACC.Q.REMOVE~" + a);
        QCOMPARE(nextQueue(), (Queue{"2", {c}}));
        // Whoever hangs up leaves the queue.
        m_console->control("ACC.P.DESTROY~" + c + "~1");
        QCOMPARE(nextQueue(), (Queue{"2", {}}));

        m_console->control("ACC.Q.STOP");
        QCOMPARE(nextQueue(), (Queue{"1", {}}));
        m_console->control("ACC.Q.RELEASE");
        QCOMPARE(answerTo("ACC.Q.RELEASE"), "0");
        // None ignored but the round trips.
        QCOMPARE(m_h.sim->sessionStats().first().ignoredRequests, quint64(m_console->syncs()));
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.Q.A").size(), 0);
    }

    void requestsAreAnswered_data()
    {
        QTest::addColumn<bool>("acquired");
        QTest::addColumn<QByteArray>("request"); // {id} is someone in the room, not queued
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("acquire") << false << QByteArray("ACC.Q.ACQUIRE") << QByteArray("0");
        QTest::newRow("start without acquiring") << false << QByteArray("ACC.Q.START") << QByteArray("1");
        QTest::newRow("stop without acquiring") << false << QByteArray("ACC.Q.STOP") << QByteArray("1");
        QTest::newRow("release without acquiring") << false << QByteArray("ACC.Q.RELEASE") << QByteArray("0");
        QTest::newRow("start") << true << QByteArray("ACC.Q.START") << QByteArray("0");
        QTest::newRow("promote someone not queued") << true << QByteArray("ACC.Q.PROMOTE~{id}") << QByteArray("1");
        QTest::newRow("remove someone not queued") << true << QByteArray("ACC.Q.REMOVE~{id}") << QByteArray("1");
        QTest::newRow("remove nobody") << true << QByteArray("ACC.Q.REMOVE~") << QByteArray("1");
        QTest::newRow("promote an unknown id") << true << QByteArray("ACC.Q.PROMOTE~99999") << QByteArray("1");
    }

    void requestsAreAnswered()
    {
        QFETCH(bool, acquired);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        if (acquired) {
            m_console->control("ACC.Q.ACQUIRE");
            QCOMPARE(answerTo("ACC.Q.ACQUIRE"), "0");
        }
        m_console->control(QByteArray(request).replace("{id}", m_h.idOf(u"박지훈"_s)));
        QCOMPARE(answerTo(request.split('~').first()), answer);
        QCOMPARE(m_h.sim->sessionStats().first().ignoredRequests, answer == "1" ? 1u : 0u);
    }

    void latecomerSeesTheOpenQueue()
    {
        openPeriod();
        const QByteArray a = m_h.idOf(u"박지훈"_s);
        m_h.sim->askQuestion(QString::fromLatin1(a));
        QCOMPARE(nextQueue(), (Queue{"2", {a}}));

        ConsoleProbe late(m_h.sim->port());
        QVERIFY(!late.login("ACV~1~" + m_h.confId()).isEmpty());
        QCOMPARE(queueOf(late.next("ACV.Q.A")), (Queue{"2", {a}}));
        QVERIFY(!late.next("ACV.OL").isEmpty()); // still the end of the picture
    }

    void ambientPeopleQueueWhileThePeriodIsOpen()
    {
        openPeriod();
        m_h.sim->ambientSteps(400);
        QVERIFY(m_console->sync());
        const QList<Fields> queues = m_console->takeAll("ACV.Q.A");
        QVERIFY(!queues.isEmpty());
        for (const Fields &f : queues) QCOMPARE(queueOf(f).form, "2");
    }
};

QTEST_GUILESS_MAIN(TestSimQuestions)
#include "tst_sim_questions.moc"
