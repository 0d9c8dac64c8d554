#pragma once
// The requests of the conference-view channel (Wire::Family::ConfView).
#include "server/RequestContext.h"

namespace sim {

namespace ViewHandlers {

RequestHandler find(QByteArrayView command);

// Wire::Command::AlterSubscription with "TalkerUpdatesEnabled" and 1 or 0: this console
// wants talker updates, or no more.
void alterSubscription(const RequestContext &ctx);

} // namespace ViewHandlers

} // namespace sim
