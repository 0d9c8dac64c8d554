/*
 * Maps each control-channel command to the function that serves it, through one hash table.
 * RequestRouter looks the handler up first and calls it only after its own checks on the channel
 * have passed. A new request needs a declaration in the header, a body and a row here before a
 * console can reach it.
 */
#include "server/ControlHandlers.h"

#include "wire/Commands.h"

#include <QHash>

namespace sim {

namespace ControlHandlers {

RequestHandler find(QByteArrayView command)
{
    // Built on the first lookup and only read afterwards. Were a command listed twice, the later
    // row would win without a warning.
    static const QHash<QByteArray, RequestHandler> table = {
        {Wire::Command::DialParty, connectParty},
        {Wire::Command::HangUpParty, destroyParty},
        {Wire::Command::MoveParties, moveParties},
        {Wire::Command::DialAll, blastDial},
        {Wire::Command::SetPartyMode, setMode},
        {Wire::Command::MuteConference, muteConference},
        {Wire::Command::ActivateConference, activateConference},
        {Wire::Command::AssociateOperator, associateOperator},
        {Wire::Command::EndConference, destroyConference},
        {Wire::Command::CreateParty, createParty},
        {Wire::Command::AlterParty, alterParty},
        {Wire::Command::OperatorTalkEnd, operatorTalkEnd},
        {Wire::Command::OperatorAttach, operatorAttach},
        {Wire::Command::QuestionsAcquire, acquireQuestions},
        {Wire::Command::QuestionsStart, startQuestions},
        {Wire::Command::QuestionsPromote, promoteQuestioner},
        {Wire::Command::QuestionsRemove, removeQuestioner},
        {Wire::Command::QuestionsStop, stopQuestions},
        {Wire::Command::QuestionsRelease, releaseQuestions},
        {Wire::Command::VoteAcquire, acquireVote},
        {Wire::Command::VoteConfigure, configureVote},
        {Wire::Command::VoteStart, startVote},
        {Wire::Command::VoteStop, stopVote},
        {Wire::Command::VoteRelease, releaseVote},
    };
    // The nullptr default is what the router reports as an unknown command.
    return table.value(command.toByteArray(), nullptr);
}

} // namespace ControlHandlers

} // namespace sim
