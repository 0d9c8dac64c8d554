/*
 * Writes the control channel's replies and the login refusal, appending fields from number 3 on in
 * the order the console's decoders expect.
 */
#include "ControlEncoders.h"

#include "wire/Commands.h"

namespace Wire {

MessageBody controlKey()
{
    return MessageBody(Command::ControlKey);
}

// decodeOperatorAttributes skips the two leading ids and reads the operator from field 6 to the
// level in field 9, so their places must be kept even when empty.
MessageBody operatorAttributes(const QString &bridgeId, const QString &confId, const QString &operId,
                               const QString &loginName, const QString &operName, int level)
{
    return MessageBody(Command::OperatorAttributes)
        .add(1)
        .add(bridgeId)
        .add(confId)
        .add(operId)
        .add(loginName)
        .add(operName)
        .add(level);
}

MessageBody operatorLimits()
{
    return MessageBody(Command::OperatorAttributes).add(2).add(10000).add(16);
}

MessageBody conferenceActivated(const QString &confId)
{
    return MessageBody(Command::ActivateConference).add(confId);
}

// The result is the reverse of a usual flag: done gives "0".
MessageBody requestAnswer(QByteArrayView command, const QString &confId, bool done)
{
    return MessageBody(command).add(confId).add(done ? "0" : "1");
}

MessageBody loginRefused(QByteArrayView channelFamily, QByteArrayView reason)
{
    return MessageBody(Command::LoginRefused).add(channelFamily).add(reason);
}

} // namespace Wire
