// What a console's reconnection meets: the bridge cuts every connection on demand,
// or goes down and comes back on the same ports, and the conferences are as they were.
#include "SimHarness.h"
#include "base/Cp949.h"
#include "model/Bridge.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a console is told about the demo conference when it logs in: every
// participant's id with its details and state, and the queue and vote messages.
QMap<QByteArray, Fields> pictureOf(ConsoleProbe &c, const QByteArray &confId)
{
    QMap<QByteArray, Fields> picture;
    if (c.login("ACV~1~" + confId).isEmpty() || c.next("ACV.OL").isEmpty()) return picture;
    for (const Fields &f : c.waiting()) {
        const Fields args = f.mid(2); // without key and sequence number
        if (f.value(2) == "ACV.P.A") picture[f.value(3) + '/' + f.value(4)] = args;
        else if (f.value(2) == "ACV.Q.A" || f.value(2) == "ACV.V.A") picture[f.value(2) + '/' + f.value(3)] = args;
    }
    return picture;
}

bool refused(quint16 port)
{
    // Refused, as the system says it: a connection merely slow to come is no proof.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return !s.waitForConnected(10000) && s.error() == QAbstractSocket::ConnectionRefusedError;
}

} // namespace

class TestSimReconnect : public QObject
{
    Q_OBJECT

    SimHarness m_h;

private slots:
    void init() { QVERIFY(m_h.start()); }
    void cleanup() { m_h.sim.reset(); }

    void droppedConsolesCanComeBack()
    {
        auto first = m_h.hostConsole();
        auto second = m_h.hostConsole();
        QVERIFY(first && second);
        QCOMPARE(m_h.sim->dropConnections(), 2);
        QTRY_VERIFY(!first->isConnected() && !second->isConnected());
        QVERIFY(m_h.sim->isRunning());

        // Changes while nobody watched are in the picture of whoever comes back.
        const QByteArray moved = m_h.idOf(u"박지훈"_s);
        QVERIFY(m_h.sim->setParticipantState(QString::fromLatin1(moved), sim::CallState::Connected, sim::Locations::Music));
        auto back = m_h.hostConsole();
        QVERIFY(back);
        back->control("ACC.P.MODE~0~0~1~" + m_h.idOf(u"윤지우"_s)); // and it can act again
        QCOMPARE(placeOf(back->next("ACV.P.A")), (QPair<QByteArray, QByteArray>{"1", "4"}));
        ConsoleProbe look(m_h.sim->port());
        const Fields state = pictureOf(look, m_h.confId()).value(moved + "/2"); // from the command on
        QCOMPARE(state.mid(3, 2), (Fields{"1026", "3"}));
    }

    void stoppedAndStartedOnTheSamePortsWithTheSameConferences()
    {
        auto host = m_h.hostConsole();
        QVERIFY(host);
        host->control("ACC.P.MOVE~1026~1~1~" + m_h.idOf(u"박지훈"_s));
        host->control("ACC.Q.ACQUIRE");
        host->control("ACC.Q.START");
        host->control("ACC.V.ACQUIRE");
        host->control(Cp949::encode(u"ACC.V.CONFIG~재무제표 승인~2~찬성~반대"_s));
        QVERIFY(!host->next("ACV.V.A").isEmpty());
        m_h.sim->askQuestion(QString::fromLatin1(m_h.idOf(u"이서연"_s)));
        QVERIFY(!host->next("ACV.Q.A", 2000, [](const Fields &f) { return f.value(5) == "1"; }).isEmpty());
        ConsoleProbe before(m_h.sim->port());
        const QMap<QByteArray, Fields> picture = pictureOf(before, m_h.confId());
        QVERIFY(picture.contains("ACV.Q.A/2") && picture.contains("ACV.V.A/1"));
        const quint16 port = m_h.sim->port(), httpPort = m_h.sim->httpPort();

        m_h.sim->stop();
        QVERIFY(!m_h.sim->isRunning());
        QTRY_VERIFY(!host->isConnected());
        QVERIFY(refused(port));
        QVERIFY(refused(httpPort));

        QVERIFY(m_h.sim->start());
        QCOMPARE(m_h.sim->port(), port);
        QCOMPARE(m_h.sim->httpPort(), httpPort);
        ConsoleProbe after(port);
        QCOMPARE(pictureOf(after, m_h.confId()), picture);
        // The bridge view lists the conference as before.
        QVERIFY(!after.login("BV").isEmpty());
        QVERIFY(after.next("BV.B.ACL").contains(m_h.confId()));

        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(u"http://127.0.0.1:%1/getGroup.php?no=1001"_s.arg(httpPort))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll().startsWith("1|"));
        delete reply;
    }

    void dropEveryCutsConsolesOffAgainAndAgain()
    {
        sim::SimOptions o = SimHarness::quietOptions();
        o.dropEverySeconds = 0.1;
        QVERIFY(m_h.start(o));
        for (int round = 0; round < 2; ++round) {
            ConsoleProbe c(m_h.sim->port());
            QVERIFY(c.isConnected());
            QTRY_VERIFY(!c.isConnected());
        }
        const sim::CommandLine cmd = sim::parseCommandLine({u"orvanta-bridge-sim"_s, u"--drop-every"_s, u"30"_s});
        QCOMPARE(int(cmd.action), int(sim::CommandLine::Action::Run));
        QCOMPARE(cmd.options.dropEverySeconds, 30.0);
    }
};

QTEST_GUILESS_MAIN(TestSimReconnect)
#include "tst_sim_reconnect.moc"
