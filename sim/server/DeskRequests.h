#pragma once
// The requests of the question period and of the vote share one shape: they act on
// the running conference the control channel works on, and each is answered on that
// channel with whether the bridge did it.
#include "model/Conference.h"
#include "protocol/AccMessages.h"
#include "server/ConsoleSession.h"
#include "server/RequestContext.h"

namespace sim {

// act(conference) returns why the bridge refused, or an empty text when done.
template<typename Act>
void answerDeskRequest(const RequestContext &ctx, const QString &what, Act act)
{
    Conference *conf = ctx.conf;
    QString refusal;
    if (!conf)
        refusal = QStringLiteral("this control channel works on no conference");
    else if (!conf->active)
        refusal = QStringLiteral("conference %1 is not running").arg(conf->id());
    else
        refusal = act(*conf);
    ctx.session.send(Channel::Control, AccMessages::answer(ctx.req.command(), conf ? conf->id() : QString(), refusal.isEmpty()));
    if (refusal.isEmpty())
        ctx.note(QStringLiteral("%1 in conference %2").arg(what, conf->id()));
    else
        ctx.ignore(refusal);
}

} // namespace sim
