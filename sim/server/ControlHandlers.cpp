#include "server/ControlHandlers.h"

#include <QHash>

namespace sim {

namespace ControlHandlers {

RequestHandler find(QByteArrayView command)
{
    static const QHash<QByteArray, RequestHandler> table = {
        {"ACC.P.CONNECT", connectParty},
        {"ACC.P.DESTROY", destroyParty},
        {"ACC.P.MOVE", moveParties},
        {"ACC.P.Blast", blastDial},
        {"ACC.P.MODE", setMode},
        {"ACC.C.MUTE", muteConference},
        {"ACC.C.ACTIVATE", activateConference},
        {"ACC.C.ASSOC", associateOperator},
        {"ACC.C.DESTROY", destroyConference},
        {"ACC.P.CREATE", createParty},
        {"ACC.P.A.ALTER", alterParty},
        {"ACC.O.TA", operatorTalkEnd},
        {"ACC.O.AA", operatorAttach},
        {"ACC.Q.ACQUIRE", acquireQuestions},
        {"ACC.Q.START", startQuestions},
        {"ACC.Q.PROMOTE", promoteQuestioner},
        {"ACC.Q.REMOVE", removeQuestioner},
        {"ACC.Q.STOP", stopQuestions},
        {"ACC.Q.RELEASE", releaseQuestions},
        {"ACC.V.ACQUIRE", acquireVote},
        {"ACC.V.CONFIG", configureVote},
        {"ACC.V.START", startVote},
        {"ACC.V.STOP", stopVote},
        {"ACC.V.RELEASE", releaseVote},
    };
    return table.value(command.toByteArray(), nullptr);
}

} // namespace ControlHandlers

} // namespace sim
