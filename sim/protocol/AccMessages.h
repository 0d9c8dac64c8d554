#pragma once
// Messages of the conference-control channel, and the login rejection.
#include "protocol/Message.h"

namespace sim {

struct OperatorEntry;

namespace AccMessages {

Message sa();
// Form 1: bridge id, conference id (may be empty), then the operator: id, login
// name, display name, privilege level.
Message operatorAttributes(const QString &bridgeId, const QString &confId, const OperatorEntry &op);
// Form 2: the most participants per conference and the most conferences per operator.
Message operatorLimits();
// Field 3 the activated conference's id, blank when no conference has the passcode.
Message activated(const QString &confId);

// The answer to a question-period or vote request: the command, the conference and
// "0" when it was done, "1" when the bridge refused it.
Message answer(QByteArrayView command, const QString &confId, bool done);

// A refused login: the family Wire::Family::LoginRefused makes the console give up on the conference.
Message loginRejected(QByteArrayView channelFamily, QByteArrayView reason);

} // namespace AccMessages

} // namespace sim
