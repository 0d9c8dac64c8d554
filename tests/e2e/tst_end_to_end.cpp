// The console core against the simulated bridge over loopback TCP: what the host
// does reaches the bridge, and the bridge's answer shows in the participant table.
#include "BridgeSimulator.h"
#include "control/CallControl.h"
#include "control/ConferenceEnd.h"
#include "control/ModeControl.h"
#include "model/Conference.h"
#include "monitor/PartyCodes.h"
#include "startup/StartupSequence.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Joins the session fixture to a real simulator: the fixture's link is replaced by null, the
// launch values are set to the simulator's own, and start-up then runs against the port it was
// given. The simulator is declared first and so outlives the session.
struct Running
{
    Running()
    {
        sim::SimOptions o;
        o.port = 0;
        o.quiet = true;
        o.ringMs = 50;
        sim = std::make_unique<sim::BridgeSimulator>(o);
        if (!sim->start()) qFatal("simulator did not start");
        fx.session.connection.attachLink(nullptr);
        fx.session.values.launch.confKey = o.confKey;
        fx.session.values.launch.passcode = o.passcode;
        StartupSequence startup = fx.session.startup("127.0.0.1", sim->port());
        outcome = startup.run();
    }
    // Returns -1 for an unknown id. Positions are looked up from the id just before use, as they
    // can shift when rows come and go.
    qsizetype rowOf(const QString &id)
    {
        const PartyRow *r = fx.session.table.find(id);
        return r ? PartyTable::posOf(*r) : -1;
    }
    QString status(const QString &id)
    {
        const PartyRow *r = fx.session.table.find(id);
        return r ? r->conStatus().toString() : QStringLiteral("<none>");
    }
    std::unique_ptr<sim::BridgeSimulator> sim;
    SessionFixture fx;
    StartupSequence::Outcome outcome;
};
} // namespace

class TstEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void dialledParticipantShowsConnected();
    void everyoneListensShowsListening();
    void endingTheConferenceClosesTheConsole();
};

void TstEndToEnd::dialledParticipantShowsConnected()
{
    Running r;
    QCOMPARE(int(r.outcome), int(StartupSequence::Outcome::Running));
    sim::Conference &conf = r.sim->demoConference();
    QTRY_COMPARE(r.fx.session.table.size(), conf.count());
    QString idle;
    // Takes the first row whose state is not live and stops there. Someone already connected would
    // let the final check pass without any dialling.
    for (qsizetype i = 0; i < r.fx.session.table.size() && idle.isEmpty(); ++i)
        if (!PartyCodes::isLive(r.fx.session.table.at(i).connectState()))
            idle = r.fx.session.table.at(i).partyId().toString();
    QVERIFY2(!idle.isEmpty(), "the demo conference has a participant without a call");
    // dialCurrent() works on the table's current row, so the position has to be set first.
    r.fx.session.table.setCurrentPos(r.rowOf(idle));
    r.fx.session.calls.dialCurrent();
    QTRY_COMPARE(r.status(idle), QStringLiteral("연결"));
    QCOMPARE(r.sim->checksumMismatches(), quint64(0));
}

void TstEndToEnd::everyoneListensShowsListening()
{
    Running r;
    QTRY_COMPARE(r.fx.session.table.size(), r.sim->demoConference().count());
    r.fx.session.modes.listenAll();
    // Everyone talking in the room is now listening; music and waiting stay as they are.
    auto everyoneListens = [&] {
        // Each comparison adds 0 or 1. One "연결" and two "듣기" rows give talking 1 and fail; once
        // the first changes, 0 and 3 pass. Asking for more than one listener keeps an empty table
        // from passing. Rows with moderator code "O" are left out.
        int talking = 0, listening = 0;
        r.fx.session.table.forEach([&](const PartyRow &row) {
            if (row.gbModerator() == u"O") return;
            talking += row.conStatus() == QStringLiteral("연결");
            listening += row.conStatus() == QStringLiteral("듣기");
        });
        return talking == 0 && listening > 1;
    };
    QTRY_VERIFY(everyoneListens());
}

void TstEndToEnd::endingTheConferenceClosesTheConsole()
{
    Running r;
    // The spy must exist before the conference is ended, or the close request could be missed.
    QSignalSpy closed(&r.fx.session.lifecycle, &Lifecycle::closeRequested);
    QTRY_COMPARE(r.fx.session.table.size(), r.sim->demoConference().count());
    // Every connection is ended (both questions answered Yes) until the table is
    // empty; then the end button destroys the conference on the bridge.
    for (int round = 0; round < 4 && !r.fx.session.table.isEmpty(); ++round) {
        // The answers are set again for each round. Four rounds are the limit, so a table that
        // never empties fails the test and does not loop for ever.
        r.fx.dialogs.answers = {true, true};
        const qsizetype before = r.fx.session.table.size();
        r.fx.session.conferenceEnd.endConference();
        QTRY_VERIFY(r.fx.session.table.size() < before); // the bridge has begun to hang up
    }
    QTRY_VERIFY(r.fx.session.table.isEmpty());
    r.fx.session.conferenceEnd.endConference();
    QTRY_COMPARE(closed.size(), 1);
    // Comparing the whole list also proves that no other notice was shown during the rounds
    // before.
    QCOMPARE(r.fx.dialogs.informs, QStringList{"회의가 종료되었습니다."});
}

QTEST_GUILESS_MAIN(TstEndToEnd)
#include "tst_end_to_end.moc"
