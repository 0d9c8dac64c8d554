#pragma once
// Tells the consoles what changed on the bridge: conference changes to everyone on
// the bridge view, participant and operator changes to everyone watching that
// conference, talkers only to those who asked for them. Each message is built once
// and sent to every console concerned.
#include "model/Bridge.h"
#include "server/ConsoleSession.h"

namespace sim {

class SessionHub;

class Publisher : public QObject
{
    Q_OBJECT
public:
    Publisher(Bridge &bridge, SessionHub &hub, QObject *parent = nullptr);

private:
    void toBridgeView(const Message &m);
    void toWatchers(const Conference &conf, std::initializer_list<Message> messages,
                    bool talkersOnly = false);

    SessionHub &m_hub;
};

} // namespace sim
