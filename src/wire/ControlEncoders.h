#pragma once
// The conference-control channel's replies and the login refusal as the bridge
// writes them, one encoder per message.
#include "wire/MessageBody.h"

#include <QByteArrayView>
#include <QString>

namespace Wire {

MessageBody controlKey();
// Form 1: bridge id, conference id (may be empty), then the operator: id, login
// name, display name, privilege level.
MessageBody operatorAttributes(const QString &bridgeId, const QString &confId, const QString &operId,
                               const QString &loginName, const QString &operName, int level);
// Form 2: the most participants per conference and the most conferences per operator.
MessageBody operatorLimits();
// Field 3 the activated conference's id, blank when no conference has the passcode.
MessageBody conferenceActivated(const QString &confId);
// The answer to a request that names a conference: "0" once done, "1" when refused.
MessageBody requestAnswer(QByteArrayView command, const QString &confId, bool done);
// A refused login: the family and why.
MessageBody loginRefused(QByteArrayView channelFamily, QByteArrayView reason);

} // namespace Wire
