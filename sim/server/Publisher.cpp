/*
 * Turns the signals of the bridge and of the two desks into protocol messages and sends them to
 * the consoles concerned. The constructor connects the bridge and follow() connects a desk, so
 * queue and vote changes go out only after that call. Each slot builds its messages from the
 * conference passed with the signal, then toBridgeView() or toWatchers() picks the sessions. The
 * publisher keeps no picture of its own: who receives what depends on the channel state held in
 * each session.
 */
#include "server/Publisher.h"

#include "protocol/AcvMessages.h"
#include "model/QuestionDesk.h"
#include "model/VoteDesk.h"
#include "protocol/BvMessages.h"
#include "server/SessionHub.h"

namespace sim {

Publisher::Publisher(Bridge &bridge, SessionHub &hub, QObject *parent) : QObject(parent), m_hub(hub)
{
    connect(&bridge, &Bridge::conferenceActivated, this, [this](Conference *conf) {
        toBridgeView(BvMessages::conferenceAdded(Bridge::bridgeId(), *conf));
    });
    connect(&bridge, &Bridge::conferenceEnded, this, [this](Conference *conf) {
        toBridgeView(BvMessages::conferenceRemoved(Bridge::bridgeId(), conf->id()));
        // The view of an ended conference is over; a console has to subscribe anew.
        const QList<ConsoleSession *> sessions = m_hub.sessions();
        // Only the open flag is cleared; key and conference id stay. From then on the router
        // ignores the console's view requests until it logs in on that channel again.
        for (ConsoleSession *s : sessions)
            if (s->watches(conf->id())) s->channel(Channel::ConferenceView).open = false;
    });
    // The order matters to a console: the participant is introduced before its details and state
    // refer to it.
    connect(&bridge, &Bridge::participantAdded, this, [this](Conference *conf, const Participant *p) {
        toWatchers(*conf, {AcvMessages::added(*p), AcvMessages::details(*p), AcvMessages::state(*p)});
    });
    connect(&bridge, &Bridge::participantRemoved, this, [this](Conference *conf, const QString &id) {
        toWatchers(*conf, {AcvMessages::removed(id)});
    });
    connect(&bridge, &Bridge::detailsChanged, this, [this](Conference *conf, const Participant *p) {
        toWatchers(*conf, {AcvMessages::details(*p)});
    });
    connect(&bridge, &Bridge::stateChanged, this, [this](Conference *conf, const Participant *p) {
        toWatchers(*conf, {AcvMessages::state(*p)});
    });
    // The final true narrows the audience to watchers whose talkerUpdates flag is set.
    connect(&bridge, &Bridge::talkersChanged, this, [this](Conference *conf, const TalkerPairs &pairs) {
        toWatchers(*conf, {AcvMessages::talkers(pairs)}, true);
    });
    connect(&bridge, &Bridge::keysPressed, this, [this](Conference *conf, const QString &id, const QString &digits) {
        toWatchers(*conf, {AcvMessages::keys(id, digits)});
    });
    connect(&bridge, &Bridge::vetAlertRaised, this, [this](Conference *conf, const QString &id) {
        toWatchers(*conf, {AcvMessages::vetAlert(id)});
    });
    connect(&bridge, &Bridge::operatorAdded, this, [this](Conference *conf, const OperatorEntry &op) {
        toWatchers(*conf, {AcvMessages::operatorAdded(op)});
    });
    connect(&bridge, &Bridge::operatorRemoved, this, [this](Conference *conf, const QString &id) {
        toWatchers(*conf, {AcvMessages::operatorRemoved(id)});
    });
}

// Every change sends the conference's queue as it now stands, not the difference, so a console
// needs no earlier message to make sense of it.
void Publisher::follow(QuestionDesk &questions)
{
    connect(&questions, &QuestionDesk::queueChanged, this, [this](Conference *conf) {
        toWatchers(*conf, {AcvMessages::questionQueue(conf->questions)});
    });
}

// Configuration and counts have separate signals, so a new count does not repeat the
// configuration.
void Publisher::follow(VoteDesk &votes)
{
    connect(&votes, &VoteDesk::configured, this, [this](Conference *conf) {
        toWatchers(*conf, {AcvMessages::voteConfiguration(conf->vote)});
    });
    connect(&votes, &VoteDesk::counted, this, [this](Conference *conf) {
        toWatchers(*conf, {AcvMessages::voteCounts(conf->vote)});
    });
}

// The open check is made just before each send, because a session may have begun closing since the
// list was taken.
void Publisher::toBridgeView(const Message &m)
{
    const QList<ConsoleSession *> sessions = m_hub.sessions();
    for (ConsoleSession *s : sessions)
        if (s->isOpen() && s->channel(Channel::BridgeView).open) s->send(Channel::BridgeView, m);
}

// Goes session by session, not message by message: with two watchers and a new participant, the
// first console is sent all three messages before the second is sent one. Within a console the
// order of the list is kept.
void Publisher::toWatchers(const Conference &conf, std::initializer_list<Message> messages, bool talkersOnly)
{
    // A send can cut off a console that stopped reading, which changes the list.
    const QList<ConsoleSession *> sessions = m_hub.sessions();
    for (ConsoleSession *s : sessions) {
        if (!s->watches(conf.id())) continue;
        if (talkersOnly && !s->channel(Channel::ConferenceView).talkerUpdates) continue;
        for (const Message &m : messages) s->send(Channel::ConferenceView, m);
    }
}

} // namespace sim
