/*
 * Builds a simulated conference bridge out of cooperating parts and connects them. Envelopes
 * arriving at the hub are recorded, announced by a signal and handed to the router, which works on
 * the shared Bridge model. The constructor creates the model and the demo conference, start()
 * opens the ports, and stop() closes them but keeps the conferences for a later start. Load and
 * vote load wait until a console watches the demo conference. The remaining methods let a caller
 * act as participants or cause trouble on purpose.
 */
#include "BridgeSimulator.h"

#include "activity/AmbientActivity.h"
#include "activity/Dialer.h"
#include "activity/LoadGenerator.h"
#include "activity/VoterCrowd.h"
#include "directory/DirectoryServer.h"
#include "faults/FaultInjector.h"
#include "model/Bridge.h"
#include "model/MeetingAccount.h"
#include "model/QuestionDesk.h"
#include "model/VoteDesk.h"
#include "model/Rosters.h"
#include "server/LoginHandler.h"
#include "server/Publisher.h"
#include "server/RequestRouter.h"
#include "server/SessionHub.h"
#include "server/SimLog.h"
#include "web/ConferencePage.h"

#include <QHostAddress>
#include <QTimer>

namespace sim {

using namespace Qt::StringLiterals;

// The order of creation matters: later parts are given references to earlier ones, so the bridge
// and hub must exist before the publisher, and the dialer, desks and login handler before the
// router. Nothing listens yet when this returns.
BridgeSimulator::BridgeSimulator(const SimOptions &options, QObject *parent)
    : QObject(parent), m_options(options)
{
    m_log = std::make_unique<SimLog>();
    m_log->setTracing(options.traceEnvelopes);
    m_faults = std::make_unique<FaultInjector>(options.faultsPerSecond, options.seed);
    m_bridge = std::make_unique<Bridge>();
    SessionConfig sessionConfig;
    sessionConfig.keepAliveMs = options.keepAliveMs;
    // The injector exists even when faults are off, so faults(), start() and stop() can use it
    // without a check. Sessions and the login handler are given it when it is enabled.
    if (m_faults->enabled()) sessionConfig.faults = m_faults.get();
    m_hub = std::make_unique<SessionHub>(sessionConfig, *m_log, options.seed);
    m_publisher = std::make_unique<Publisher>(*m_bridge, *m_hub);
    m_questions = std::make_unique<QuestionDesk>(*m_bridge);
    m_publisher->follow(*m_questions);
    m_votes = std::make_unique<VoteDesk>(*m_bridge);
    m_publisher->follow(*m_votes);
    m_crowd = std::make_unique<VoterCrowd>(*m_bridge, *m_votes, options.seed + 3);
    // An explicit voteSeconds wins. With voteSeconds 0, a voteLoad of 50 gives 10 seconds and a
    // voteLoad of 0 gives 4.
    m_crowd->setSeconds(options.voteSeconds > 0 ? options.voteSeconds : options.voteLoad > 0 ? 10 : 4);
    m_dialer = std::make_unique<Dialer>(*m_bridge, options.ringMs);
    // Outside quiet runs some calls go unanswered, as they do.
    if (!options.quiet) m_dialer->setNoAnswerShare(0.1, options.seed + 1);
    m_login = std::make_unique<LoginHandler>(*m_bridge, *m_hub, *m_log);
    if (m_faults->enabled()) m_login->setFaults(m_faults.get());
    m_router = std::make_unique<RequestRouter>(*m_bridge, *m_dialer, *m_questions, *m_votes, *m_login, *m_log);
    // Offsets from the one seed (1 for the dialer, 2 here, 3 for the crowd) keep these parts from
    // starting on the same random sequence.
    m_ambient = std::make_unique<AmbientActivity>(*m_bridge, *m_dialer, options.seed + 2);
    m_load = std::make_unique<LoadGenerator>(*m_bridge);
    m_load->setRate(options.rate);
    m_load->setDuration(options.duration);
    m_directory = std::make_unique<DirectoryServer>(*m_log);
    m_directory->setFaults(options.httpFaults);
    m_directory->setDirectorySize(options.directorySize);
    if (m_faults->enabled()) {
        // Evaluated when the directory calls it, not now: 0 unless the injector grants a stall at
        // that moment, otherwise a value drawn between 5000 and 40000.
        m_directory->setStall([this] { return m_faults->take(Fault::DirectoryStall) ? m_faults->between(5000, 40000) : 0; });
    }

    Rosters::DemoSetup demo;
    demo.key = options.confKey;
    demo.passcode = options.passcode;
    demo.active = options.startActive;
    // Both kinds of load use the same roster, so the larger one sets its size: load 20 with
    // voteLoad 500 asks for 500.
    demo.load = std::max(options.load, options.voteLoad);
    // The address is kept for the simulator's whole life, so the bridge must neither move nor
    // delete this conference.
    m_demo = &Rosters::addDemoConference(*m_bridge, demo);
    m_directory->setHomePage(
        [this] { return ConferencePage::html(ConferencePage::conferences(*m_bridge, m_demo)); });
    m_ambient->setFocusConference(m_demo);
    if (options.otherConferences) Rosters::addOtherConferences(*m_bridge);
    m_account = std::make_unique<MeetingAccount>(*m_bridge, *m_questions, *m_votes, *m_demo);
    // The account's last word on the meeting: written once the conference has ended.
    connect(m_bridge.get(), &Bridge::conferenceEnded, this, [this](Conference *conf) {
        if (conf == m_demo) writeAccount();
    });

    connect(m_hub.get(), &SessionHub::envelopeReceived, this, [this](ConsoleSession *session, const QByteArray &envelope) {
        // A full list loses its oldest tenth in one go, which spares shifting it for every new
        // request. With a limit of 1000, the next request removes 100 and leaves 901. The limit
        // must be at least 10, or the division gives 0 and nothing is removed.
        if (m_requests.size() >= kMaxKeptRequests) m_requests.remove(0, kMaxKeptRequests / 10);
        m_requests.append(envelope);
        emit requestReceived(session->id(), envelope);
        m_router->route(*session, envelope);
    });
    connect(m_login.get(), &LoginHandler::conferenceWatched, this, [this](Conference *conf, ConsoleSession *) {
        // From the moment a console can see the meeting: a report it writes covers the same.
        if (conf == m_demo) m_account->begin();
        // The flags keep a second console, or one that reconnects, from starting a load again.
        // stop() does not clear them.
        if (conf == m_demo && !m_loadStarted && m_load->rate() > 0) startLoad();
        if (conf == m_demo && !m_voteLoadStarted && m_options.voteLoad > 0) startVoteLoad();
    });
    connect(m_load.get(), &LoadGenerator::finished, this, [this] {
        m_log->event(QStringLiteral("load finished: %1 state changes").arg(m_load->changesMade()));
        emit loadFinished();
    });
    connect(m_votes.get(), &VoteDesk::completed, this, [this](Conference *conf) {
        m_log->event(QStringLiteral("vote in conference %1 complete").arg(conf->id()));
        emit voteCompleted(conf->id());
    });
    if (options.dropEverySeconds > 0) {
        m_dropTimer = new QTimer(this);
        // Seconds become whole milliseconds: 0.5 gives 500. The timer runs from start() until
        // stop().
        m_dropTimer->setInterval(int(options.dropEverySeconds * 1000));
        connect(m_dropTimer, &QTimer::timeout, this, &BridgeSimulator::dropConnections);
    }
}

BridgeSimulator::~BridgeSimulator()
{
    // Stopping here, while all the parts still exist, keeps timers and sockets from calling into
    // members already being destroyed.
    stop();
}

// Calling this while already listening changes nothing and returns true. On failure it returns
// false with the reason in errorString().
bool BridgeSimulator::start()
{
    QHostAddress address;
    // Text that is not a numeric address, such as a host name, falls back to the local machine
    // instead of failing.
    if (!address.setAddress(m_options.host)) address = QHostAddress(QHostAddress::LocalHost);
    if (m_hub->isListening()) return true;
    if (!m_hub->listen(address, m_options.port)) {
        m_error = m_hub->errorString();
        return false;
    }
    if (m_options.httpPort >= 0 && !m_directory->listen(address, quint16(m_options.httpPort))) {
        m_error = QStringLiteral("directory: ") + m_directory->errorString();
        // The hub is already open by now. Closing it means a failed start leaves no half-running
        // bridge, and the next attempt is not taken for a running one.
        m_hub->close();
        return false;
    }
    // Started again later, the bridge comes back on the same ports.
    m_options.port = m_hub->port();
    // A negative httpPort means no directory. Without this check it would be overwritten by an
    // unsigned port, and the next start would open a directory nobody asked for.
    if (m_options.httpPort >= 0) m_options.httpPort = m_directory->port();
    if (!m_options.quiet) m_ambient->start();
    if (m_dropTimer) m_dropTimer->start();
    m_faults->start();
    m_log->event(QStringLiteral("bridge listening on %1:%2; demo conference %3, key %4, passcode %5%6")
                     .arg(address.toString())
                     .arg(m_hub->port())
                     .arg(m_demo->id(), m_demo->key(), m_demo->passcode(),
                          m_demo->active ? QString() : QStringLiteral(" (not yet running)")));
    return true;
}

void BridgeSimulator::stop()
{
    m_ambient->stop();
    m_load->stop();
    if (m_dropTimer) m_dropTimer->stop();
    m_faults->stop();
    // Read before the hub closes, since afterwards it would be false. A second stop() therefore
    // logs nothing.
    const bool wasRunning = m_hub->isListening();
    m_hub->close();
    m_directory->close();
    if (wasRunning) m_log->event(QStringLiteral("bridge stopped; conferences kept"));
}

bool BridgeSimulator::isRunning() const
{
    return m_hub->isListening();
}

void BridgeSimulator::leaveNextLoginUnanswered(const QByteArray &family)
{
    m_login->leaveNextUnanswered(family);
}

void BridgeSimulator::holdNextLogin(const QByteArray &family)
{
    m_login->holdNext(family);
}

void BridgeSimulator::answerHeldLogins()
{
    m_login->answerHeld();
}

int BridgeSimulator::dropConnections()
{
    const int n = m_hub->dropAll(QStringLiteral("connections dropped on purpose"));
    m_log->event(QStringLiteral("dropped %1 console connection(s)").arg(n));
    return n;
}

quint16 BridgeSimulator::port() const { return m_hub->port(); }
quint16 BridgeSimulator::httpPort() const { return m_directory->isListening() ? m_directory->port() : 0; }
QString BridgeSimulator::errorString() const { return m_error; }
DirectoryServer &BridgeSimulator::directory() { return *m_directory; }
FaultInjector &BridgeSimulator::faults() { return *m_faults; }
MeetingAccount &BridgeSimulator::account() { return *m_account; }

// An empty path counts as success, because no account was wanted. The conferenceEnded handler
// ignores the result, so there the log line is what tells of a failure.
bool BridgeSimulator::writeAccount()
{
    if (m_options.accountPath.isEmpty()) return true;
    QString error;
    if (m_account->write(m_options.accountPath, &error)) return true;
    m_log->event(QStringLiteral("cannot write the account to %1: %2").arg(m_options.accountPath, error));
    return false;
}
Bridge &BridgeSimulator::bridge() { return *m_bridge; }
Conference &BridgeSimulator::demoConference() { return *m_demo; }
SimLog &BridgeSimulator::log() { return *m_log; }
QuestionDesk &BridgeSimulator::questions() { return *m_questions; }
VoteDesk &BridgeSimulator::votes() { return *m_votes; }

quint64 BridgeSimulator::checksumMismatches() const
{
    quint64 n = 0;
    for (const SessionStats &s : m_hub->allStats()) n += s.checksumMismatches;
    return n;
}

quint64 BridgeSimulator::keyMismatches() const
{
    quint64 n = 0;
    for (const SessionStats &s : m_hub->allStats()) n += s.keyMismatches;
    return n;
}

QList<SessionStats> BridgeSimulator::sessionStats() const
{
    return m_hub->allStats();
}

quint64 BridgeSimulator::envelopesSent() const
{
    quint64 n = 0;
    for (const SessionStats &s : m_hub->allStats()) n += s.envelopesSent;
    return n;
}

// The first conference holding the id wins. An unknown id gives an empty result that tests false,
// and callers must check it before using the pointers, which lead to the bridge's own objects.
BridgeSimulator::Located BridgeSimulator::locate(const QString &partyId)
{
    for (Conference *conf : m_bridge->conferences())
        if (Participant *p = conf->find(partyId)) return {conf, p};
    return {};
}

QString BridgeSimulator::joinParticipant(const QString &name, const QString &phone)
{
    // Seeded afresh on each call, so every call starts from the same random sequence.
    QRandomGenerator rng(m_options.seed);
    Participant caller = Rosters::dialInCaller(*m_bridge, rng);
    caller.name = name;
    caller.phone = caller.ani = phone;
    Participant &added = m_bridge->addParticipant(*m_demo, caller);
    // The bridge's own participant is dialled, not the local caller, which is gone once this
    // returns.
    m_dialer->dial(*m_demo, added);
    return added.id;
}

bool BridgeSimulator::setTalking(const QString &partyId, bool talking)
{
    const Located at = locate(partyId);
    return at && m_bridge->setTalking(*at.conf, partyId, talking);
}

// False means the id is unknown. The location and listenOnly arguments matter for Connected alone.
bool BridgeSimulator::setParticipantState(const QString &partyId, CallState call, const QString &location, bool listenOnly)
{
    const Located at = locate(partyId);
    if (!at) return false;
    Participant &p = *at.party;
    switch (call) {
    case CallState::CutOff:
    case CallState::Ended: m_bridge->hangUp(*at.conf, p, call, call == CallState::CutOff ? u"2"_s : u"0"_s); break;
    case CallState::Ringing: m_bridge->startRinging(*at.conf, p); break;
    case CallState::Connected:
        // All fields are set before announceState, so that what is announced is the complete new
        // state.
        p.call = CallState::Connected;
        p.location = location.isEmpty() ? Locations::Room : location;
        p.listenOnly = listenOnly;
        p.withOperator = false;
        m_bridge->announceState(*at.conf, p);
        break;
    }
    return true;
}

bool BridgeSimulator::pressKeys(const QString &partyId, const QString &digits)
{
    const Located at = locate(partyId);
    if (at) m_bridge->pressKeys(*at.conf, partyId, digits);
    // True says the participant was found, not that the keys had an effect. askQuestion() and
    // castVote() pass this same answer on.
    return bool(at);
}

bool BridgeSimulator::askQuestion(const QString &partyId)
{
    return pressKeys(partyId, QuestionDesk::kJoinKeys);
}

bool BridgeSimulator::castVote(const QString &partyId, int answer)
{
    // The number is sent as its digits with no range check: 2 becomes "2" and 12 becomes "12".
    return pressKeys(partyId, QString::number(answer));
}

void BridgeSimulator::setCrowdVoting(bool on) { m_crowd->setEnabled(on); }
void BridgeSimulator::setVoteSeconds(double seconds) { m_crowd->setSeconds(seconds); }

void BridgeSimulator::startVoteLoad()
{
    // Set before the outcome is known, so a refused vote is not tried again when the next console
    // watches.
    m_voteLoadStarted = true;
    m_votes->acquire(*m_demo);
    m_votes->configure(*m_demo, QStringLiteral("제1호 의안: 사외이사 선임의 건"),
                       {QStringLiteral("찬성"), QStringLiteral("반대"), QStringLiteral("기권")});
    // An empty text means the vote started; otherwise it holds the reason, which goes to the log.
    const QString refusal = m_votes->start(*m_demo);
    m_log->event(refusal.isEmpty() ? QStringLiteral("vote load: %1 voters over %2 s").arg(m_demo->vote.pending.size()).arg(m_crowd->seconds())
                                   : QStringLiteral("vote load not started: ") + refusal);
}

bool BridgeSimulator::raiseVetAlert(const QString &partyId)
{
    const Located at = locate(partyId);
    if (at) m_bridge->raiseVetAlert(*at.conf, partyId);
    return bool(at);
}

bool BridgeSimulator::removeParticipant(const QString &partyId)
{
    const Located at = locate(partyId);
    return at && m_bridge->removeParticipant(*at.conf, partyId);
}

// Holds for the current run: the next start() goes by the quiet option again.
void BridgeSimulator::setAmbient(bool on)
{
    if (on)
        m_ambient->start();
    else
        m_ambient->stop();
}

void BridgeSimulator::ambientSteps(int count)
{
    for (int i = 0; i < count; ++i) m_ambient->step();
}

void BridgeSimulator::setRingMs(int ms) { m_dialer->setRingMs(ms); }
qsizetype BridgeSimulator::ringsPending() const { return m_dialer->pending(); }
// A negative count is treated as 0.
void BridgeSimulator::setLoad(int participants) { Rosters::fillLoadRoster(*m_bridge, *m_demo, std::max(participants, 0)); }
// The rate is also looked at when a console begins watching. If it was 0 then, the load waits for
// another console or a call to startLoad().
void BridgeSimulator::setRate(double changesPerSecond) { m_load->setRate(changesPerSecond); }
void BridgeSimulator::setDuration(double seconds) { m_load->setDuration(seconds); }

void BridgeSimulator::startLoad()
{
    // Set first, so that a load started by hand is not started again by a console that watches
    // later.
    m_loadStarted = true;
    m_log->event(QStringLiteral("load started: %1 state changes per second in conference %2").arg(m_load->rate()).arg(m_demo->id()));
    m_load->start(m_demo->id());
}

void BridgeSimulator::setLoadPaused(bool paused)
{
    m_load->setPaused(paused);
}

quint64 BridgeSimulator::loadChanges() const { return m_load->changesMade(); }
bool BridgeSimulator::loadRunning() const { return m_load->isRunning(); }

} // namespace sim
