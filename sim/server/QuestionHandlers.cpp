// Question-period requests: acquire, start, promote (give the floor), remove, stop,
// release.
#include "model/QuestionDesk.h"
#include "server/ControlHandlers.h"
#include "server/DeskRequests.h"

namespace sim::ControlHandlers {

// The desk's return value is the refusal text, and an empty one means done. answerDeskRequest()
// calls the desk only for a running conference, then answers and logs, so these handlers need no
// checks of their own.
void acquireQuestions(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("question period acquired"), [&](Conference &c) { return ctx.questions.acquire(c); });
}

void startQuestions(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("question period started"), [&](Conference &c) { return ctx.questions.start(c); });
}

// Field 3 names the participant. The desk gets the whole id; only the log text is cut to 32
// characters.
void promoteQuestioner(const RequestContext &ctx)
{
    const QString id = ctx.req.text(3);
    // Capturing by reference is fine here because answerDeskRequest() runs the lambda before it
    // returns.
    answerDeskRequest(ctx, QStringLiteral("floor given to %1").arg(id.left(32)),
                      [&](Conference &c) { return ctx.questions.promote(c, id); });
}

void removeQuestioner(const RequestContext &ctx)
{
    const QString id = ctx.req.text(3);
    answerDeskRequest(ctx, QStringLiteral("%1 taken off the question queue").arg(id.left(32)),
                      [&](Conference &c) { return ctx.questions.remove(c, id); });
}

void stopQuestions(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("question period stopped"), [&](Conference &c) { return ctx.questions.stop(c); });
}

void releaseQuestions(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("question period released"), [&](Conference &c) { return ctx.questions.release(c); });
}

} // namespace sim::ControlHandlers
