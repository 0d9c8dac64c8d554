// The simulated bridge as a console meets it: over a real loopback connection, with
// frames built and checked by the shared codec.
#include "BridgeSimulator.h"
#include "ConsoleProbe.h"
#include "wire/WideText.h"
#include "model/Bridge.h"
#include "model/Rosters.h"
#include "protocol/BvMessages.h"
#include "wire/LaunchCipher.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace sim;

// Each test starts its own simulator with startSim() and talks to it through one or more probes.
// To show that a message did not come, a test first makes a round trip with sync() and then looks
// at what is waiting, which avoids guessing at a delay. Fields are numbered as in the envelope: 0
// the key, 1 the sequence number, 2 the command, and from 3 on the content.
class TestBridgeSim : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BridgeSimulator> m_sim;
    // Filled by the tests that need the full host console. Tests that watch a login itself use
    // local probes instead and leave this null.
    std::unique_ptr<ConsoleProbe> m_console;

    // Port 0 takes any free port, so runs do not collide, and the actual port is read back from
    // the simulator. The short ring and keep-alive times keep the waits in the tests brief. With
    // demoActive false the demo conference exists but is not running until a console activates it.
    void startSim(bool demoActive = true)
    {
        SimOptions o;
        o.port = 0;
        o.quiet = true;
        o.keepAliveMs = 150;
        o.ringMs = 40;
        o.startActive = demoActive;
        m_sim = std::make_unique<BridgeSimulator>(o);
        QVERIFY(m_sim->start());
        QVERIFY(m_sim->port() != 0);
    }

    // A console logged in on all three channels of the demo conference.
    std::unique_ptr<ConsoleProbe> hostConsole()
    {
        auto c = std::make_unique<ConsoleProbe>(m_sim->port());
        const QByteArray conf = m_sim->demoConference().id().toLatin1();
        // The first failed login ends the chain and gives a null pointer, which callers catch with
        // QVERIFY before they use the console.
        if (c->login("BV").isEmpty() || c->login("ACC~1~" + conf).isEmpty() || c->login("ACV~1~" + conf).isEmpty())
            return {};
        c->next("ACV.OL"); // the end of the initial picture
        // Only the waiting list is emptied. The keys stay, so control() and view() work, and so do
        // the counters.
        c->clear();
        return c;
    }

    // Gives the first participant with that name, or an empty id when there is none.
    QByteArray idOf(const QString &name)
    {
        Conference &conf = m_sim->demoConference();
        for (qsizetype i = 0; i < conf.count(); ++i)
            if (conf.at(i).name == name) return conf.at(i).id.toLatin1();
        return {};
    }

    // Collects the participant's next state messages in arrival order, up to the expected number.
    // It stops at the first one that does not come within 2 seconds, so a missing message shows up
    // as a shorter list. Surplus messages are left waiting, where a later takeAll() can find them.
    static QList<QPair<QByteArray, QByteArray>> placesOf(ConsoleProbe &c, const QByteArray &id, int expected)
    {
        QList<QPair<QByteArray, QByteArray>> places;
        // ACV.P.A comes in two forms told apart by field 4: "1" carries the details and "2" the
        // state. Only the second has a place to read.
        auto isState = [&](const Fields &f) { return f.value(3) == id && f.value(4) == "2"; };
        for (int i = 0; i < expected; ++i) {
            const Fields f = c.next("ACV.P.A", 2000, isState);
            if (f.isEmpty()) break;
            places.append(placeOf(f));
        }
        return places;
    }

private slots:
    // Qt Test runs this after each test function and each data row, failed ones included. The
    // console goes first, so that it is closed while its simulator still exists.
    void cleanup()
    {
        m_console.reset();
        m_sim.reset();
    }

    void loginRepliesCarryLayoutsAndDistinctKeys()
    {
        startSim();
        ConsoleProbe c(m_sim->port());
        const QByteArray conf = m_sim->demoConference().id().toLatin1();

        const QByteArray bvKey = c.login("BV");
        QVERIFY(!bvKey.isEmpty());
        const Fields bl = c.next("BV.BL");
        QCOMPARE(bl.mid(4), (Fields{"1", "1", "1", "1"}));
        const Fields acl = c.next("BV.B.ACL");
        QCOMPARE(acl.value(4), "1");
        const int n = acl.value(6).toInt();
        // Seven leading fields, then four per conference, with the number of conferences in field
        // 6. One running conference would make 11 fields.
        QCOMPARE(acl.size(), 7 + 4 * n);
        const qsizetype demo = acl.indexOf(conf);
        // The id must stand at the start of an entry, at 7, 11, 15 and so on. The remainder check
        // rules out a match inside some other field of an entry.
        QVERIFY(demo >= 7 && (demo - 7) % 4 == 0);
        QCOMPARE(WideText::decode(acl[demo + 1]), Rosters::kDemoName);
        QCOMPARE(acl[demo + 2], "AGM2026");
        QVERIFY(!acl.contains("EXEC-Q2")); // set up, not running

        const QByteArray accKey = c.login("ACC~1~" + conf);
        // ACC.A also comes in two forms, told apart by field 3. Each is asked for by its form, so
        // the order in which they arrive does not matter.
        const Fields form1 = c.next("ACC.A", 3000, [](const Fields &f) { return f.value(3) == "1"; });
        QCOMPARE(form1.size(), 10);
        QVERIFY(!form1[6].isEmpty() && !form1[8].isEmpty());
        bool numeric = false;
        form1[9].toInt(&numeric);
        QVERIFY(numeric);
        const Fields form2 = c.next("ACC.A", 3000, [](const Fields &f) { return f.value(3) == "2"; });
        form2.value(4).toInt(&numeric);
        QVERIFY(numeric);

        const QByteArray viewKey = c.login("ACV~1~" + conf);
        const Fields attributes = c.next("ACV.A");
        QCOMPARE(attributes.value(3), "1");
        QCOMPARE(WideText::decode(attributes.value(4)), Rosters::kDemoName);
        QCOMPARE(attributes.value(12), "12");
        const Fields page = c.next("ACV.PL");
        QCOMPARE(page.value(3), "1");
        QCOMPARE(page.value(5), "12");
        // Six leading fields and an id and name for each of the 12 participants make 30. Entry k
        // has its id at 6 + 2k and its name at 7 + 2k, so the last pair is at 28 and 29.
        QCOMPARE(page.size(), 6 + 2 * 12);
        // Every listed participant then gets its details and its state, named alike.
        for (qsizetype k = 0; k < 12; ++k) {
            const QByteArray id = page[6 + 2 * k];
            // The filter picks the message by participant and form, so the check does not depend
            // on how the messages of different participants are interleaved.
            const Fields details = c.next("ACV.P.A", 1000, [&](const Fields &f) { return f[3] == id && f[4] == "1"; });
            QCOMPARE(details.size(), 17);
            QCOMPARE(details[6], page[7 + 2 * k]);
            QVERIFY(!c.next("ACV.P.A", 1000, [&](const Fields &f) { return f[3] == id && f[4] == "2"; }).isEmpty());
        }
        QVERIFY(c.next("ACV.OL").value(5).toInt() >= 1);

        QCOMPARE(QSet<QByteArray>({bvKey, accKey, viewKey}).size(), 3);
        QCOMPARE(c.badChecksums(), 0);
        QTRY_VERIFY(c.keepAlives() >= 4); // one after each login, then every 150 ms
        // Looking for replies sends nothing, so the three logins are all the bridge has received.
        // A sync() before this line would add a fourth.
        QCOMPARE(m_sim->receivedRequests().size(), 3);
    }

    // "found" means that the passcode belongs to a conference, so the reply carries an id.
    // "announced" means that the request also set it running, which consoles on the BV channel are
    // told. A conference that already runs is found but not announced again.
    void activationByPasscode_data()
    {
        QTest::addColumn<QByteArray>("passcode");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("announced");
        QTest::newRow("passcode of the waiting demo") << QByteArray("4827") << true << true;
        QTest::newRow("unknown passcode") << QByteArray("1111") << false << false;
        QTest::newRow("conference already running") << QByteArray("3141") << true << false;
    }

    void activationByPasscode()
    {
        QFETCH(QByteArray, passcode);
        QFETCH(bool, found);
        QFETCH(bool, announced);
        startSim(false);
        ConsoleProbe watcher(m_sim->port());
        QVERIFY(!watcher.login("BV").isEmpty());
        ConsoleProbe c(m_sim->port());
        // This control login names no conference, since the one wanted is not running yet and is
        // to be reached by its passcode.
        QVERIFY(!c.login("ACC~1").isEmpty());
        QVERIFY(c.login("ACV~1~" + m_sim->demoConference().id().toLatin1()).isEmpty()); // not running yet
        // login() leaves a refusal in the waiting list, so it can still be taken here to show that
        // the bridge did answer.
        QVERIFY(!c.next("-LS.CS").isEmpty());

        c.control("ACC.C.ACTIVATE~1~" + passcode + "~1");
        const Fields reply = c.next("ACC.C.ACTIVATE");
        QVERIFY(!reply.isEmpty());
        const QByteArray confId = reply.value(3);
        QCOMPARE(!confId.isEmpty(), found);
        if (found) QCOMPARE(m_sim->bridge().conferenceByPasscode(QString::fromLatin1(passcode))->id().toLatin1(), confId);

        // The activation has been answered; the round trip brings in whatever the
        // watcher was told meanwhile.
        if (!announced) QVERIFY(watcher.sync());
        // When nothing is expected, the timeout of 0 looks only at what the round trip brought in.
        // Otherwise the announcement gets up to 2 seconds to arrive.
        const Fields added = watcher.next("BV.B.AC.ADD", announced ? 2000 : 0);
        QCOMPARE(!added.isEmpty(), announced);
        if (announced) {
            QCOMPARE(added.mid(3), (Fields{"1", confId, WideText::encode(Rosters::kDemoName), "AGM2026", "G" + confId}));
            QVERIFY(!c.login("ACV~1~" + confId).isEmpty());
        }
    }

    void refusedLogins_data()
    {
        QTest::addColumn<QByteArray>("login");
        QTest::newRow("control of an unknown conference") << QByteArray("ACC~1~9999");
        QTest::newRow("view of an unknown conference") << QByteArray("ACV~1~9999");
        QTest::newRow("view of a conference not running") << QByteArray("ACV~1~1003");
        QTest::newRow("view on another bridge") << QByteArray("ACV~7~1001");
        QTest::newRow("unknown channel") << QByteArray("XYZ");
    }

    void refusedLogins()
    {
        QFETCH(QByteArray, login);
        startSim();
        ConsoleProbe c(m_sim->port());
        // Written out by hand, so the probe's own sequence counter does not move and the sync()
        // below sends number 1 as well.
        c.send("0~1~LS.CS~" + login);
        const Fields refusal = c.next("-LS.CS");
        QCOMPARE(refusal.value(0), "0");
        // Read before sync(), because the round trip is itself counted as an ignored request and
        // would make this 2.
        QCOMPARE(m_sim->sessionStats().first().ignoredRequests, 1u);
        QVERIFY(c.sync());
        // sync() takes its own refusal out of the list, so anything found here would be an extra
        // answer to the refused login.
        QCOMPARE(c.waiting().size(), 0); // no key, nothing else
    }

    void mismatchedChecksumsAndKeysAreCounted()
    {
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        QCOMPARE(m_sim->checksumMismatches(), 0u);

        QByteArray frame = FrameCodec::frameEnvelope(m_console->key("ACC") + "~9~ACC.P.MODE~0~0~1~" + idOf(u"박지훈"_s));
        // The closing byte is the last of the frame and the four checksum characters stand just
        // before it, from size - 5 to size - 2. The envelope stays intact, so the bridge can still
        // carry out the request.
        frame.replace(frame.size() - 5, 4, "0000");
        m_console->sendRaw(frame);
        // The literal is split in two because a hex escape takes in every hex digit that follows:
        // "\x02ab" would be read as one escape instead of the opening byte and two letters.
        m_console->sendRaw("\x02" "ab\x03"); // too short to carry checksums at all
        QTRY_COMPARE(m_sim->checksumMismatches(), 2u);
        // Still served: the mismatch is reported, not held against the request.
        QCOMPARE(placeOf(m_console->next("ACV.P.A")), (QPair<QByteArray, QByteArray>{"1", "4"}));

        QCOMPARE(m_sim->keyMismatches(), 0u);
        // Framed with correct checksums, so this adds to the key count alone. The checksum count
        // must stay at 2.
        m_console->send("WRONG~10~ACC.P.MODE~1~0~1~" + idOf(u"박지훈"_s));
        QTRY_COMPARE(m_sim->keyMismatches(), 1u);
        QCOMPARE(m_sim->checksumMismatches(), 2u);
    }

    // A row lists every state message the request should cause, in order. A dial gives two,
    // ringing at 1024 and then in the room at 1, while a move or a mode change gives one.
    void callRequestsChangeStates_data()
    {
        using Places = QList<QPair<QByteArray, QByteArray>>;
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("request"); // {id} stands for the participant
        QTest::addColumn<Places>("places");      // (location, line state) in order
        QTest::newRow("dial: rings in waiting, answers in the room")
            << u"강하은"_s << QByteArray("ACC.P.CONNECT~{id}") << Places{{"1024", "3"}, {"1", "2"}};
        QTest::newRow("hang up a live call") << u"박지훈"_s << QByteArray("ACC.P.DESTROY~{id}~1") << Places{{"0", "1"}};
        QTest::newRow("to music") << u"박지훈"_s << QByteArray("ACC.P.MOVE~1026~1~1~{id}") << Places{{"1026", "3"}};
        QTest::newRow("music back to the room") << u"정예준"_s << QByteArray("ACC.P.MOVE~1~1~1~{id}") << Places{{"1", "2"}};
        QTest::newRow("listen mode") << u"박지훈"_s << QByteArray("ACC.P.MODE~0~0~1~{id}") << Places{{"1", "4"}};
        QTest::newRow("talk mode") << u"이서연"_s << QByteArray("ACC.P.MODE~1~0~1~{id}") << Places{{"1", "2"}};
        QTest::newRow("blast dial of a batch")
            << u"오채원"_s << QByteArray("ACC.P.Blast~1~{id}") << Places{{"1024", "3"}, {"1", "2"}};
    }

    void callRequestsChangeStates()
    {
        using Places = QList<QPair<QByteArray, QByteArray>>;
        QFETCH(QString, who);
        QFETCH(QByteArray, request);
        QFETCH(Places, places);
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        // The watcher views the same conference and must see the same states as the console that
        // asked. The bystander is logged in on BV alone and must see none of them.
        ConsoleProbe watcher(m_sim->port());
        QVERIFY(!watcher.login("ACV~1~" + m_sim->demoConference().id().toLatin1()).isEmpty());
        watcher.next("ACV.OL");
        watcher.clear();
        ConsoleProbe bystander(m_sim->port());
        QVERIFY(!bystander.login("BV").isEmpty());
        bystander.clear();

        const QByteArray id = idOf(who);
        m_console->control(request.replace("{id}", id));
        QCOMPARE(placesOf(*m_console, id, int(places.size())), places);
        QCOMPARE(placesOf(watcher, id, int(places.size())), places);
        // Both consoles make a round trip first, so that an empty list below means nothing was
        // sent, not that something is still on its way.
        QVERIFY(m_console->sync() && bystander.sync());
        QCOMPARE(m_console->takeAll("ACV.P.A").size(), 0); // nothing more
        QCOMPARE(bystander.takeAll("ACV.P.A").size(), 0);
    }

    void listenModeForAllThenBlastDial()
    {
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        Conference &conf = m_sim->demoConference();
        QByteArrayList inRoom, idle;
        for (qsizetype i = 0; i < conf.count(); ++i) {
            const Participant &p = conf.at(i);
            // Takes only those whose state the mute will change: connected, in the room and still
            // able to talk. The others are not expected to send a "4", and waiting for one would
            // run into the timeout.
            if (p.call == CallState::Connected && p.location == Locations::Room && !p.listenOnly) inRoom.append(p.id.toLatin1());
            if (!p.isLive()) idle.append(p.id.toLatin1());
        }
        QCOMPARE(idle.size(), 3);

        m_console->control("ACC.C.MUTE~1");
        // value(0) gives an empty pair when no message came, so the comparison fails plainly
        // instead of reading past the end of the list.
        for (const QByteArray &id : inRoom) QCOMPARE(placesOf(*m_console, id, 1).value(0).second, "4");
        // Drops whatever else the mute brought, so that the empty check at the end of the test
        // speaks of the blast dial alone.
        m_console->clear();

        // Dials exactly those without a call, and they join in listen mode.
        m_console->control("ACC.P.Blast");
        for (const QByteArray &id : idle)
            QCOMPARE(placesOf(*m_console, id, 2), (QList<QPair<QByteArray, QByteArray>>{{"1024", "3"}, {"1", "4"}}));
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.P.A").size(), 0);
    }

    void operatorLineIsCreatedDialledAndAttached()
    {
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        const QByteArray conf = m_sim->demoConference().id().toLatin1();
        // Names and numbers travel as wide text. The number is sent with a space at each end and
        // is expected back without them.
        m_console->control("ACC.P.CREATE~" + conf + '~' + WideText::encode(u"##관리자"_s) + '~'
                           + WideText::encode(u" 010-1111-2222 "_s) + "~1~0~~~~~~" + WideText::encode(u"OP"_s));
        const Fields added = m_console->next("ACV.P.ADD");
        QCOMPARE(WideText::decode(added.value(4)), u"##관리자"_s);
        const QByteArray id = added.value(3);
        const Fields details = m_console->next("ACV.P.A", 2000, [&](const Fields &f) { return f[3] == id && f[4] == "1"; });
        QCOMPARE(details.value(15), "2");
        QCOMPARE(WideText::decode(details.value(7)), u"010-1111-2222"_s);
        QCOMPARE(m_console->next("ACV.O.ADD").value(3), id);
        // Creating the line also dials it: first the new participant without a call, then ringing,
        // then in the room, with no separate connect request.
        QCOMPARE(placesOf(*m_console, id, 3), (QList<QPair<QByteArray, QByteArray>>{{"0", "0"}, {"1024", "3"}, {"1", "2"}}));

        m_console->control("ACC.C.ASSOC~" + conf);
        m_console->control("ACC.O.AA~" + id + "~0");
        QCOMPARE(placesOf(*m_console, id, 1).value(0), (QPair<QByteArray, QByteArray>{"1", "5"}));
        m_console->control("ACC.O.TA");
        m_console->control("ACC.P.DESTROY~" + id + "~1");
        // Both requests went out without waiting between them, so the states must show their
        // order: back to talking in the room when the operator is detached, then hung up. The
        // participant itself is still listed.
        QCOMPARE(placesOf(*m_console, id, 2), (QList<QPair<QByteArray, QByteArray>>{{"1", "2"}, {"0", "1"}}));
        // With no call left, destroying it again drops the line and its operator.
        m_console->control("ACC.P.DESTROY~" + id + "~1");
        QCOMPARE(m_console->next("ACV.P.DEL").value(3), id);
        QCOMPARE(m_console->next("ACV.O.DEL").value(3), id);
    }

    void destroyingTheConferenceEndsItForEveryone()
    {
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        ConsoleProbe bridgeWatcher(m_sim->port());
        QVERIFY(!bridgeWatcher.login("BV").isEmpty());
        const QByteArray conf = m_sim->demoConference().id().toLatin1();
        // Counted before the conference is destroyed, since that ends the calls being counted.
        int live = 0;
        for (qsizetype i = 0; i < m_sim->demoConference().count(); ++i) live += m_sim->demoConference().at(i).isLive();

        m_console->control("ACC.C.DESTROY~" + conf + "~1");
        // The host console is logged in on BV too, so it gets the same notice as the plain bridge
        // watcher.
        for (ConsoleProbe *c : {m_console.get(), &bridgeWatcher})
            QCOMPARE(c->next("BV.B.AC.DEL").mid(3), (Fields{"1", conf}));
        // No round trip is made here. The hang-ups are expected to have arrived by the time of the
        // BV notice, so this also checks that the calls are reported ended before the conference
        // is. Participants without a call send nothing.
        const QList<Fields> states = m_console->takeAll("ACV.P.A");
        QCOMPARE(states.size(), live);
        for (const Fields &f : states) QCOMPARE(placeOf(f), (QPair<QByteArray, QByteArray>{"0", "1"}));

        QVERIFY(m_console->login("ACV~1~" + conf).isEmpty());
        QVERIFY(!m_console->next("-LS.CS").isEmpty());
        ConsoleProbe late(m_sim->port());
        late.login("BV");
        QVERIFY(!late.next("BV.B.ACL").contains(conf));
    }

    void talkerUpdatesFlowOnlyWhenEnabled()
    {
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        const QByteArray a = idOf(u"김민준"_s), b = idOf(u"박지훈"_s);
        // Set while updates are still off. The bridge must keep it to itself, yet remember it for
        // when they are switched on.
        QVERIFY(m_sim->setTalking(QString::fromLatin1(a), true));
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.P.TALKER").size(), 0);

        m_console->view("ACV.SA.ALTER~TalkerUpdatesEnabled~1");
        // Switching updates on reports at once who is talking already, without waiting for the
        // next change.
        QCOMPARE(m_console->next("ACV.P.TALKER").mid(3), (Fields{a, "1"}));
        m_sim->setTalking(QString::fromLatin1(b), true);
        // The message lists everyone who is talking, not just the one who started, so the first
        // talker appears again.
        QCOMPARE(m_console->next("ACV.P.TALKER").mid(3), (Fields{a, "1", b, "1"}));
        // The one who stops comes first, so the last pair still marks a talker.
        m_sim->setTalking(QString::fromLatin1(b), false);
        QCOMPARE(m_console->next("ACV.P.TALKER").mid(3), (Fields{b, "0", a, "1"}));
        // Listening makes a talker fall silent.
        m_console->control("ACC.P.MODE~0~0~1~" + a);
        QCOMPARE(m_console->next("ACV.P.TALKER").mid(3), (Fields{a, "0"}));

        m_console->view("ACV.SA.ALTER~TalkerUpdatesEnabled~0");
        QVERIFY(m_console->sync()); // the bridge has taken the change
        m_sim->setTalking(QString::fromLatin1(b), true);
        QVERIFY(m_console->sync());
        QCOMPARE(m_console->takeAll("ACV.P.TALKER").size(), 0);
    }

    void participantEventsByHand()
    {
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        // The caller is brought in through the simulator itself, not by a console request. The
        // console must still learn of it by the usual messages: added, details, then the states up
        // to the room.
        const QByteArray id = m_sim->joinParticipant(u"서지민"_s, u"010-5555-0101"_s).toLatin1();
        QCOMPARE(WideText::decode(m_console->next("ACV.P.ADD").value(4)), u"서지민"_s);
        const Fields details = m_console->next("ACV.P.A", 2000, [&](const Fields &f) { return f[3] == id && f[4] == "1"; });
        QVERIFY(!details.value(11).isEmpty()); // a caller: the number dialled
        QCOMPARE(details.value(12), "010-5555-0101");
        QCOMPARE(placesOf(*m_console, id, 3), (QList<QPair<QByteArray, QByteArray>>{{"0", "0"}, {"1024", "3"}, {"1", "2"}}));

        QVERIFY(m_sim->pressKeys(QString::fromLatin1(id), u"*1"_s));
        QCOMPARE(m_console->next("ACV.P.DTMF").mid(3), (Fields{id, "*1"}));
        QVERIFY(m_sim->raiseVetAlert(QString::fromLatin1(id)));
        QCOMPARE(m_console->next("ACV.P.VET.ALERT").value(3), id);
        QVERIFY(m_sim->setParticipantState(QString::fromLatin1(id), CallState::Connected, Locations::Hold));
        QCOMPARE(placesOf(*m_console, id, 1).value(0), (QPair<QByteArray, QByteArray>{"1025", "3"}));
        QVERIFY(m_sim->removeParticipant(QString::fromLatin1(id)));
        QCOMPARE(m_console->next("ACV.P.DEL").value(3), id);
        // The participant is gone, so the same call that succeeded above must now report failure.
        QVERIFY(!m_sim->pressKeys(QString::fromLatin1(id), u"1"_s));
    }

    void hostileInputNeitherCrashesNorStalls()
    {
        startSim();
        m_console = hostConsole();
        QVERIFY(m_console);
        const QByteArray k = m_console->key("ACC");
        const QByteArray someone = idOf(u"박지훈"_s);
        // Malformed or refused requests: too few fields, counts and modes out of range, text that
        // is not hex, unknown commands and wrong keys. The entry with a zero byte is given an
        // explicit length, as the string would otherwise end at that byte.
        const QByteArrayList envelopes = {
            "", "~~~~", "LS.CS", "0~1~LS.CS", "0~1~LS.CS~ACV~1", "0~1~LS.CS~ACC~1~" + QByteArray(500, '9'),
            k + "~2~ACC.P.MOVE~1~1~2147483647~" + someone, k + "~3~ACC.P.MOVE~-4~1~1~" + someone,
            k + "~4~ACC.P.MODE~0~0~-5~" + someone, k + "~5~ACC.P.MODE~7~0~1~" + someone,
            k + "~6~ACC.P.CREATE~1001~GGGG~ZZZZ~1", k + "~7~ACC.P.A.ALTER~" + someone + "~PartyName~\x02\x03",
            k + "~8~ACC.P.CONNECT", k + "~9~ACC.P.Blast~x", k + "~10~ACC.C.MUTE~maybe", k + "~11~ACC.C.DESTROY~nope~1",
            k + "~12~ACC.C.ACTIVATE", k + "~13~ACC.Q.START", k + "~14~ACV.SA.ALTER~TalkerUpdatesEnabled~2",
            QByteArray("0~15~ACC.P.CONNECT\0~x", 20), "X~16~ACV.P.A~1~2",
        };
        // These are sent with matching checksums, so they try the content of the requests. The raw
        // writes below try the framing.
        for (const QByteArray &e : envelopes) m_console->send(e);
        // A fixed seed gives the same noise on each run, so a failure can be repeated. The noise
        // covers the whole byte range, including the bytes that open and close a frame.
        QRandomGenerator rng(7);
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        for (char &c : noise) c = char(rng.bounded(256));
        m_console->sendRaw(noise);
        m_console->sendRaw("\x02" + QByteArray(2 * 1024 * 1024, 'A') + "\x03"); // beyond any frame
        m_console->sendRaw("\x03\x03\x02");                                     // and a frame never closed
        // Read through to the oversized frame: everything before it has been served.
        QTRY_VERIFY(m_sim->sessionStats().first().oversizedFrames >= 1);

        // A new console must still get its login answered while the first connection sits in the
        // middle of an unfinished frame.
        ConsoleProbe fresh(m_sim->port());
        QVERIFY(!fresh.login("BV").isEmpty());
        // The first session is that of m_console, which connected before the fresh one.
        const quint64 ignored = m_sim->sessionStats().first().ignoredRequests;
        // A lower bound, because the noise may happen to form requests of its own. The number is
        // printed when the check fails.
        QVERIFY2(ignored >= 15, qPrintable(QString::number(ignored)));
        QCOMPARE(m_sim->demoConference().count(), 12); // no participant came out of "GGGG"
    }

    void loadRateIsExactAndCountersMatchTheConsole()
    {
        startSim();
        m_sim->setLoad(300);
        m_sim->setRate(400);
        // Half a second at 400 changes a second makes the 200 changes expected below.
        m_sim->setDuration(0.5);
        // Set up before the login, since the login starts the load and the signal must not be
        // missed.
        QSignalSpy finished(m_sim.get(), &BridgeSimulator::loadFinished);
        ConsoleProbe c(m_sim->port());
        QVERIFY(!c.login("ACV~1~" + m_sim->demoConference().id().toLatin1()).isEmpty()); // starts the load
        // 300 participants at 50 to a page fill exactly 6 pages, so the last one is full too.
        QCOMPARE(c.next("ACV.PL", 3000, [](const Fields &f) { return f[3] == "6"; }).value(5), "50");
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_sim->loadChanges(), 200u);
        // Initial picture: SA, attributes, 6 pages, 2 x 300 participant messages, operators.
        const quint64 expected = 1 + 1 + 6 + 600 + 1 + 200;
        // That makes 809. The last envelopes may still be on their way when the load reports its
        // end, so the check is retried. Keep-alives are counted apart by the probe and do not
        // disturb the sum.
        QTRY_COMPARE(c.envelopesReceived(), expected);
        QCOMPARE(m_sim->sessionStats().first().envelopesSent, expected);
        // Two messages for each of the 300 participants, details and state, plus one for each of
        // the 200 changes.
        QCOMPARE(m_sim->sessionStats().first().sentByCommand.value("ACV.P.A"), 800u);
    }

    // Checks the message builder directly, without a simulator or a connection. With 50 to a part,
    // 120 conferences give parts of 50, 50 and 20.
    void longConferenceListComesInParts()
    {
        Bridge bridge;
        QList<Conference *> running;
        // The addresses are kept while more conferences are added, so this relies on the bridge
        // leaving each one in place.
        for (int i = 0; i < 120; ++i) running.append(&bridge.addConference(u"회의"_s, "K" + QString::number(i), u"0000"_s));
        const QList<Message> parts = BvMessages::activeConferenceList(running, 50);
        QCOMPARE(parts.size(), 3);
        QSet<QByteArray> seen;
        for (int p = 0; p < 3; ++p) {
            // A key and a sequence number are put in front, so that the fields have the same
            // numbers as in a received envelope.
            const Fields f = QByteArray("k~1~" + parts[p].body()).split('~');
            // The part number, a flag that is set on the first part only, and the total over all
            // parts, which is the same in each.
            QCOMPARE(f.mid(3, 3), (Fields{QByteArray::number(p + 1), p == 0 ? "1" : "0", "120"}));
            const int n = f[6].toInt();
            QCOMPARE(n, p < 2 ? 50 : 20);
            QCOMPARE(f.size(), 7 + 4 * n);
            // Ids start at field 7 and repeat every four fields. In a full part the last is at 7 +
            // 4 * 49 = 203, and the part ends at 206.
            for (int e = 0; e < n; ++e) seen.insert(f[7 + 4 * e]);
        }
        // A set, so an id repeated in a later part or lost between two parts would leave fewer
        // than 120.
        QCOMPARE(seen.size(), 120);
        // Nothing running is still a list: one first part with no entries.
        QCOMPARE(QByteArray("k~1~" + BvMessages::activeConferenceList({}, 50).at(0).body()).split('~').mid(3),
                 (Fields{"1", "1", "0", "0"}));
    }

    void spontaneousActivityKeepsEveryConsoleInStep()
    {
        // A console that followed every change by message must end up with the picture
        // that a console logging in afterwards is given.
        startSim();
        ConsoleProbe follower(m_sim->port());
        const QByteArray conf = m_sim->demoConference().id().toLatin1();
        QVERIFY(!follower.login("ACV~1~" + conf).isEmpty());
        QVERIFY(!follower.next("ACV.OL").isEmpty());
        m_sim->ambientSteps(1500);
        // Rings have to be settled before the counts are compared, because a ring that is answered
        // later would send further messages. Only then do equal counts mean that the follower has
        // everything.
        QTRY_COMPARE(m_sim->ringsPending(), 0); // every ring answered or dropped
        QTRY_COMPARE(follower.envelopesReceived(), m_sim->sessionStats().first().envelopesSent);

        QMap<QByteArray, QPair<QByteArray, QByteArray>> followed;
        // Goes through the whole waiting list in arrival order and does not take messages by
        // command, since the result depends on how additions, removals and states follow one
        // another.
        for (const Fields &f : follower.waiting()) {
            if (f[2] == "ACV.P.ADD") followed[f[3]] = {};
            else if (f[2] == "ACV.P.DEL") followed.remove(f[3]);
            else if (f[2] == "ACV.P.A" && f[4] == "2" && followed.contains(f[3])) followed[f[3]] = placeOf(f);
            else if (f[2] == "ACV.PL" && f[3] == "1") followed.clear();
            // The first page starts the list afresh, and each page adds its participants with an
            // empty place until their state arrives. A state for someone not listed, or already
            // removed, is passed over.
            if (f[2] == "ACV.PL")
                for (int k = 0; k < f[5].toInt(); ++k) followed[f[6 + 2 * k]] = {};
        }
        ConsoleProbe late(m_sim->port());
        QVERIFY(!late.login("ACV~1~" + conf).isEmpty());
        QVERIFY(!late.next("ACV.OL").isEmpty());
        QMap<QByteArray, QPair<QByteArray, QByteArray>> given;
        for (const Fields &f : late.takeAll("ACV.P.A"))
            if (f[4] == "2") given[f[3]] = placeOf(f);
        // Compares the participants as well as their places, so someone missing or left over on
        // either side fails the test too.
        QCOMPARE(followed, given);
        QVERIFY(given.size() > 12); // callers did come in
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::newRow("defaults") << QStringList{} << int(CommandLine::Action::Run);
        QTest::newRow("any free port, load") << QStringList{"--port", "0", "--load", "10000", "--rate", "500"}
                                             << int(CommandLine::Action::Run);
        QTest::newRow("port out of range") << QStringList{"--port", "70000"} << int(CommandLine::Action::Error);
        QTest::newRow("rate not a number") << QStringList{"--rate", "fast"} << int(CommandLine::Action::Error);
        QTest::newRow("stray argument") << QStringList{"AGM2026"} << int(CommandLine::Action::Error);
        QTest::newRow("encode") << QStringList{"--encode", "AGM2026", "4827", "31"} << int(CommandLine::Action::Encode);
        QTest::newRow("encode short") << QStringList{"--encode", "AGM2026", "4827"} << int(CommandLine::Action::Error);
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        // The program name stands first, as in a real argument list, so the row's own arguments
        // start after it.
        const CommandLine cmd = parseCommandLine(QStringList{u"orvanta-bridge-sim"_s} + args);
        QCOMPARE(int(cmd.action), action);
        if (cmd.action == CommandLine::Action::Encode) {
            const QStringList lines = encodeLaunchParameters(cmd.encodeArgs[0], cmd.encodeArgs[1], cmd.encodeArgs[2]);
            QCOMPARE(lines.size(), 3);
            for (int i = 0; i < 3; ++i) QCOMPARE(LaunchCipher::decode(lines[i].toLatin1()), args[i + 1]);
        }
    }
};

// Runs the tests with a QCoreApplication: the sockets and timers get their event loop, and no
// display is needed.
QTEST_GUILESS_MAIN(TestBridgeSim)
#include "tst_bridge_sim.moc"
