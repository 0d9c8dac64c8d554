#pragma once
// Envelopes a console must survive without harm to what it shows: known commands
// with fields missing or not numbers, and commands no console knows. None names a
// participant the conference has, so a console that ignores or refuses them keeps
// exactly the picture the real messages give.
#include "protocol/Message.h"

namespace sim {

class FaultInjector;

namespace FaultMessages {

Message malformed(FaultInjector &faults);
Message unknownCommand(FaultInjector &faults);

} // namespace FaultMessages
} // namespace sim
