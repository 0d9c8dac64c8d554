#pragma once
// Tells the consoles what changed on the bridge: conference changes to everyone on
// the bridge view, participant and operator changes to everyone watching that
// conference, talkers only to those who asked for them. Each message is built once
// and sent to every console concerned.
#include "model/Bridge.h"
#include "server/ConsoleSession.h"

namespace sim {

class QuestionDesk;
class VoteDesk;
class SessionHub;

class Publisher : public QObject
{
    Q_OBJECT
public:
    Publisher(Bridge &bridge, SessionHub &hub, QObject *parent = nullptr);
    // The desks are made after the publisher, so that what a change announces about a
    // participant goes out before what it does to a queue or a vote.
    void follow(QuestionDesk &questions);
    void follow(VoteDesk &votes);

private:
    void toBridgeView(const Message &m);
    void toWatchers(const Conference &conf, std::initializer_list<Message> messages,
                    bool talkersOnly = false);

    SessionHub &m_hub;
};

} // namespace sim
