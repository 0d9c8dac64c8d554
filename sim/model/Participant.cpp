#include "model/Participant.h"

namespace sim {

bool Participant::canTalk() const
{
    return call == CallState::Connected && location == Locations::Room && !listenOnly;
}

int Participant::connectState() const
{
    switch (call) {
    case CallState::CutOff: return 0;
    case CallState::Ended: return 1;
    case CallState::Ringing: return 3;
    case CallState::Connected: break;
    }
    if (location == Locations::Waiting || location == Locations::Hold || location == Locations::Music) return 3;
    // Any room other than the main one is an operator's side room. In the main room
    // listen-only wins, also for a line the operator is attached to.
    if (location != Locations::Room) return 5;
    if (listenOnly) return 4;
    return withOperator ? 5 : 2;
}

QString Participant::reportedLocation() const
{
    switch (call) {
    case CallState::CutOff:
    case CallState::Ended: return Locations::None;
    case CallState::Ringing: return Locations::Waiting;
    case CallState::Connected: break;
    }
    return location;
}

} // namespace sim
