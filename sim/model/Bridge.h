#pragma once
// The bridge's world: its conferences and every change to them. Whatever changes a
// conference or a call (a console's request, a timer, a test) goes through these
// operations, and each one announces what it changed, so the consoles hear of every
// change exactly once and in the order it happened.
#include "model/Conference.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <memory>
#include <vector>

namespace sim {

using TalkerPairs = QList<QPair<QString, bool>>;

class Bridge : public QObject
{
    Q_OBJECT
public:
    explicit Bridge(QObject *parent = nullptr);
    ~Bridge() override;

    static QString bridgeId() { return QStringLiteral("1"); }

    // Registry.
    Conference &addConference(const QString &name, const QString &key, const QString &passcode);
    Conference *conference(const QString &confId) const;
    Conference *conferenceByPasscode(const QString &passcode) const;
    QList<Conference *> conferences() const;
    QList<Conference *> activeConferences() const;
    QString nextPartyId();

    // Conference life. activate returns false when it was already running.
    bool activate(Conference &conf);
    // Hangs up every live call, then takes the conference off the running list.
    void endConference(Conference &conf);

    // Roster.
    Participant &addParticipant(Conference &conf, Participant p);
    bool removeParticipant(Conference &conf, const QString &partyId);

    // Calls.
    void startRinging(Conference &conf, Participant &p);
    void answer(Conference &conf, Participant &p);
    void hangUp(Conference &conf, Participant &p, CallState how = CallState::Ended,
                const QString &reason = QStringLiteral("0"));
    bool moveTo(Conference &conf, Participant &p, const QString &location);
    bool setListenOnly(Conference &conf, Participant &p, bool listenOnly);
    bool setWithOperator(Conference &conf, Participant &p, bool withOperator);

    // What the room hears and what the keypads send.
    bool setTalking(Conference &conf, const QString &partyId, bool talking);
    void pressKeys(Conference &conf, const QString &partyId, const QString &digits);
    void raiseVetAlert(Conference &conf, const QString &partyId);

    // For changes made field by field (an attribute edit): announce them afterwards.
    void announceDetails(Conference &conf, const Participant &p);
    void announceState(Conference &conf, const Participant &p);

signals:
    void conferenceActivated(Conference *conf);
    void conferenceEnded(Conference *conf);
    void participantAdded(Conference *conf, const Participant *p);
    void participantRemoved(Conference *conf, const QString &partyId);
    void detailsChanged(Conference *conf, const Participant *p);
    void stateChanged(Conference *conf, const Participant *p);
    // Ordered so that the last pair names a participant still talking, if any.
    void talkersChanged(Conference *conf, const TalkerPairs &pairs);
    void keysPressed(Conference *conf, const QString &partyId, const QString &digits);
    void vetAlertRaised(Conference *conf, const QString &partyId);
    void operatorAdded(Conference *conf, const OperatorEntry &op);
    void operatorRemoved(Conference *conf, const QString &operId);

private:
    void stateTouched(Conference &conf, Participant &p);
    void announceTalkers(Conference &conf, const TalkerPairs &changes);

    std::vector<std::unique_ptr<Conference>> m_conferences;
    int m_nextConfId = 1001;
    int m_nextPartyId = 20001;
};

} // namespace sim
