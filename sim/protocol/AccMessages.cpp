#include "protocol/AccMessages.h"

#include "model/Conference.h"
#include "wire/Commands.h"

namespace sim {

namespace AccMessages {

Message sa()
{
    return Message(Wire::Command::ControlKey);
}

Message operatorAttributes(const QString &bridgeId, const QString &confId, const OperatorEntry &op)
{
    return Message(Wire::Command::OperatorAttributes)
        .add(1)
        .add(bridgeId)
        .add(confId)
        .add(op.id)
        .add("console")
        .add(op.name)
        .add(3);
}

Message operatorLimits()
{
    return Message(Wire::Command::OperatorAttributes).add(2).add(10000).add(16);
}

Message activated(const QString &confId)
{
    return Message(Wire::Command::ActivateConference).add(confId);
}

Message answer(QByteArrayView command, const QString &confId, bool done)
{
    return Message(command).add(confId).add(done ? "0" : "1");
}

Message loginRejected(QByteArrayView channelFamily, QByteArrayView reason)
{
    return Message(Wire::Command::LoginRefused).add(channelFamily).add(reason);
}

} // namespace AccMessages

} // namespace sim
