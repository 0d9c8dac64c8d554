// Vote requests: acquire, configure, start (and start again), stop, release.
#include "model/VoteDesk.h"
#include "server/ControlHandlers.h"
#include "server/DeskRequests.h"

namespace sim::ControlHandlers {

void acquireVote(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("vote acquired"), [&](Conference &c) { return ctx.votes.acquire(c); });
}

// Reads the fields first and keeps any complaint as text, which the lambda returns in place of the
// desk's answer. A malformed request is thus answered along the same path as a good one, and the
// desk is not asked to configure anything from it.
void configureVote(const RequestContext &ctx)
{
    // 3 the question, 4 the number n of answers, then n answers: plain text, not wide.
    const std::optional<int> n = ctx.req.integer(4);
    const QString question = ctx.req.text(3);
    QStringList answers;
    // Stays empty while the request is well formed. The number is checked first, because the later
    // branches dereference it. With n = 3 the request needs 8 fields, the answers being 5 to 7;
    // one with 7 fields is reported as 3 announced, 2 sent.
    QString malformed;
    if (!n || *n < 1 || *n > VoteRound::kMaxAnswers)
        malformed = QStringLiteral("field 4 is not a number of answers from 1 to %1").arg(VoteRound::kMaxAnswers);
    else if (ctx.req.count() < 5 + *n)
        malformed = QStringLiteral("%1 answers announced, %2 sent").arg(*n).arg(std::max<qsizetype>(ctx.req.count() - 5, 0));
    else
        for (int i = 0; i < *n; ++i) answers.append(ctx.req.text(5 + i));
    // This text is put together before the lambda can run, so the answers have to be complete by
    // now.
    answerDeskRequest(ctx, QStringLiteral("vote configured with %1 answers").arg(answers.size()), [&](Conference &c) {
        return malformed.isEmpty() ? ctx.votes.configure(c, question, answers) : malformed;
    });
}

void startVote(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("vote started"), [&](Conference &c) { return ctx.votes.start(c); });
}

void stopVote(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("vote stopped"), [&](Conference &c) { return ctx.votes.stop(c); });
}

void releaseVote(const RequestContext &ctx)
{
    answerDeskRequest(ctx, QStringLiteral("vote released"), [&](Conference &c) { return ctx.votes.release(c); });
}

} // namespace sim::ControlHandlers
