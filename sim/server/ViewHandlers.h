#pragma once
// The requests of the conference-view channel ("ACV.").
#include "server/RequestContext.h"

namespace sim {

namespace ViewHandlers {

RequestHandler find(QByteArrayView command);

// "ACV.SA.ALTER~TalkerUpdatesEnabled~1|0": this console wants talker updates, or no more.
void alterSubscription(const RequestContext &ctx);

} // namespace ViewHandlers

} // namespace sim
