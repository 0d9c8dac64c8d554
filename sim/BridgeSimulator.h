#pragma once
// The simulated bridge control server as one object: start it on a port, point
// consoles at it, look at what they sent and at what they were sent, and make things
// happen in the demo conference by hand.
#include "SimOptions.h"
#include "model/Participant.h"
#include "server/SessionStats.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <memory>

class QTimer;

namespace sim {

class AmbientActivity;
class DirectoryServer;
class FaultInjector;
class Bridge;
class Conference;
class Dialer;
class LoadGenerator;
class LoginHandler;
class MeetingAccount;
class Publisher;
class QuestionDesk;
class VoteDesk;
class VoterCrowd;
class RequestRouter;
class SessionHub;
class SimLog;

class BridgeSimulator : public QObject
{
    Q_OBJECT
public:
    explicit BridgeSimulator(const SimOptions &options = {}, QObject *parent = nullptr);
    ~BridgeSimulator() override;

    // Listens on the options' host and port, and serves the directory on its own port.
    bool start();
    // Stops listening and cuts every console off; the conferences stay as they are, and
    // start() brings the bridge back on the same ports.
    void stop();
    bool isRunning() const;
    // Cuts every console off and goes on listening: consoles have to reconnect.
    // Returns how many connections there were.
    int dropConnections();
    // The next login for this channel family (Wire::Family::BridgeView, Wire::Family::Control,
    // Wire::Family::ConfView) gets no answer.
    void leaveNextLoginUnanswered(const QByteArray &family);
    // The next login for this family is held until answerHeldLogins().
    void holdNextLogin(const QByteArray &family);
    void answerHeldLogins();
    quint16 port() const;
    quint16 httpPort() const; // 0 when no directory is served
    QString errorString() const;

    Bridge &bridge();
    Conference &demoConference();
    SimLog &log();
    QuestionDesk &questions();
    VoteDesk &votes();
    // Faults, sizes and directories of one's own: DirectoryServer.h.
    DirectoryServer &directory();
    // Faults at random (--faults): counts per kind, and a pause for checking a quiet state.
    FaultInjector &faults();
    // The bridge's own account of the demo conference's meeting, kept from the first
    // console that watches it (MeetingAccount.h).
    MeetingAccount &account();
    // Writes the account to the --account file, if one was given; false when it could
    // not be written (logged).
    bool writeAccount();

    // What the consoles sent: every request envelope, in arrival order (the latest
    // kMaxKeptRequests of them, so that a flood cannot exhaust memory).
    static constexpr qsizetype kMaxKeptRequests = 100000;
    const QList<QByteArray> &receivedRequests() const { return m_requests; }
    void clearReceivedRequests() { m_requests.clear(); }
    quint64 checksumMismatches() const;
    quint64 keyMismatches() const;

    // What the consoles were sent, per connection (ended ones included).
    QList<SessionStats> sessionStats() const;
    quint64 envelopesSent() const;

    // Events by hand; participants are found by id in any conference.
    QString joinParticipant(const QString &name, const QString &phone); // a caller dials in
    bool setTalking(const QString &partyId, bool talking);
    bool setParticipantState(const QString &partyId, CallState call, const QString &location = QString(),
                             bool listenOnly = false);
    bool pressKeys(const QString &partyId, const QString &digits);
    // Presses the keys that join the question queue (taken only while a question
    // period is open).
    bool askQuestion(const QString &partyId);
    // Presses the answer's number (counted only while a vote takes ballots).
    bool castVote(const QString &partyId, int answer);
    // Whether the room votes by itself once a vote starts (on by default), and over
    // how many seconds.
    void setCrowdVoting(bool on);
    void setVoteSeconds(double seconds);
    // A motion with three answers put to the demo conference, started at once; with
    // --vote-load it starts with the first console that watches the conference.
    void startVoteLoad();
    bool raiseVetAlert(const QString &partyId);
    bool removeParticipant(const QString &partyId);
    void setAmbient(bool on);
    void ambientSteps(int count); // that many spontaneous events, now
    void setRingMs(int ms);
    // Calls dialled and still ringing: their answer (or drop) is still to come.
    qsizetype ringsPending() const;

    // Load: the demo roster regrown to n generated participants, and state changes
    // at a rate for a duration (they start with the first console that watches the
    // demo conference, or with startLoad).
    void setLoad(int participants);
    void setRate(double changesPerSecond);
    void setDuration(double seconds);
    void startLoad();
    // Holds the load's changes back (and lets them go on), keeping its pace after.
    void setLoadPaused(bool paused);
    quint64 loadChanges() const;
    bool loadRunning() const;

signals:
    void requestReceived(int session, const QByteArray &envelope);
    void loadFinished();
    void voteCompleted(const QString &confId); // everyone entitled has voted

private:
    struct Located
    {
        Conference *conf = nullptr;
        Participant *party = nullptr;
        explicit operator bool() const { return party; }
    };
    Located locate(const QString &partyId);

    SimOptions m_options;
    std::unique_ptr<SimLog> m_log;
    std::unique_ptr<FaultInjector> m_faults;
    std::unique_ptr<Bridge> m_bridge;
    std::unique_ptr<SessionHub> m_hub;
    std::unique_ptr<Publisher> m_publisher;
    std::unique_ptr<QuestionDesk> m_questions;
    std::unique_ptr<VoteDesk> m_votes;
    std::unique_ptr<VoterCrowd> m_crowd;
    std::unique_ptr<Dialer> m_dialer;
    std::unique_ptr<LoginHandler> m_login;
    std::unique_ptr<RequestRouter> m_router;
    std::unique_ptr<AmbientActivity> m_ambient;
    std::unique_ptr<LoadGenerator> m_load;
    std::unique_ptr<DirectoryServer> m_directory;
    std::unique_ptr<MeetingAccount> m_account;
    QString m_error;
    QTimer *m_dropTimer = nullptr;
    Conference *m_demo = nullptr;
    QList<QByteArray> m_requests;
    bool m_loadStarted = false;
    bool m_voteLoadStarted = false;
};

} // namespace sim
