/*
 * Turns the simulator's own values into conference-control messages by handing them to the wire
 * encoders. It keeps no state: the caller picks the channel a result goes out on, and the session
 * that sends it puts the key and sequence number in front.
 */
#include "protocol/AccMessages.h"

#include "model/Conference.h"
#include "wire/ControlEncoders.h"

namespace sim {

namespace AccMessages {

Message sa()
{
    return Wire::controlKey();
}

Message operatorAttributes(const QString &bridgeId, const QString &confId, const OperatorEntry &op)
{
    // Every simulated operator logs in as the console, with privilege level 3.
    return Wire::operatorAttributes(bridgeId, confId, op.id, QStringLiteral("console"), op.name, 3);
}

Message operatorLimits()
{
    return Wire::operatorLimits();
}

Message activated(const QString &confId)
{
    return Wire::conferenceActivated(confId);
}

Message answer(QByteArrayView command, const QString &confId, bool done)
{
    return Wire::requestAnswer(command, confId, done);
}

Message loginRejected(QByteArrayView channelFamily, QByteArrayView reason)
{
    return Wire::loginRefused(channelFamily, reason);
}

} // namespace AccMessages

} // namespace sim
