#pragma once
// The requests of the conference-control channel (Wire::Family::Control), one small handler each.
// Handlers change the bridge; what they change reaches the consoles through the
// bridge's announcements. Only activation and the question-period and vote requests
// are answered directly.
#include "server/RequestContext.h"

namespace sim {

namespace ControlHandlers {

// The handler for a command, or nullptr when the bridge does not know it.
RequestHandler find(QByteArrayView command);

// Calls: CallHandlers.cpp.
void connectParty(const RequestContext &ctx);
void destroyParty(const RequestContext &ctx);
void moveParties(const RequestContext &ctx);
void blastDial(const RequestContext &ctx);
void setMode(const RequestContext &ctx);
void muteConference(const RequestContext &ctx);

// Conference, roster and operator line: ConferenceHandlers.cpp.
void activateConference(const RequestContext &ctx);
void associateOperator(const RequestContext &ctx);
void destroyConference(const RequestContext &ctx);
void createParty(const RequestContext &ctx);
void alterParty(const RequestContext &ctx);
void operatorTalkEnd(const RequestContext &ctx);
void operatorAttach(const RequestContext &ctx);

// Question period: QuestionHandlers.cpp.
void acquireQuestions(const RequestContext &ctx);
void startQuestions(const RequestContext &ctx);
void promoteQuestioner(const RequestContext &ctx);
void removeQuestioner(const RequestContext &ctx);
void stopQuestions(const RequestContext &ctx);
void releaseQuestions(const RequestContext &ctx);

// Votes: VoteHandlers.cpp.
void acquireVote(const RequestContext &ctx);
void configureVote(const RequestContext &ctx);
void startVote(const RequestContext &ctx);
void stopVote(const RequestContext &ctx);
void releaseVote(const RequestContext &ctx);

} // namespace ControlHandlers

} // namespace sim
