#include "protocol/AccMessages.h"

#include "model/Conference.h"

namespace sim {

namespace AccMessages {

Message sa()
{
    return Message("ACC.SA");
}

Message operatorAttributes(const QString &bridgeId, const QString &confId, const OperatorEntry &op)
{
    return Message("ACC.A").add(1).add(bridgeId).add(confId).add(op.id).add("console").add(op.name).add(3);
}

Message operatorLimits()
{
    return Message("ACC.A").add(2).add(10000).add(16);
}

Message activated(const QString &confId)
{
    return Message("ACC.C.ACTIVATE").add(confId);
}

Message answer(QByteArrayView command, const QString &confId, bool done)
{
    return Message(command).add(confId).add(done ? "0" : "1");
}

Message loginRejected(QByteArrayView channelFamily, QByteArrayView reason)
{
    return Message("-LS.CS").add(channelFamily).add(reason);
}

} // namespace AccMessages

} // namespace sim
