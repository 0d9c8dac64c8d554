/*
 * Finds and runs the requests of the conference-view channel. find returns the handler for a
 * command, or null when it knows none, and the handler checks its fields before it touches the
 * channel's state.
 */
#include "server/ViewHandlers.h"

#include "model/Bridge.h"
#include "protocol/AcvMessages.h"
#include "server/ConsoleSession.h"
#include "wire/Commands.h"

namespace sim {

namespace ViewHandlers {

RequestHandler find(QByteArrayView command)
{
    return command == Wire::Command::AlterSubscription ? alterSubscription : nullptr;
}

void alterSubscription(const RequestContext &ctx)
{
    // Both fields are checked before anything is written, so an ignored request leaves the setting
    // as it was.
    if (ctx.req.field(3) != "TalkerUpdatesEnabled") return ctx.ignore(QStringLiteral("unknown setting"));
    const QByteArrayView value = ctx.req.field(4);
    if (value != "0" && value != "1") return ctx.ignore(QStringLiteral("the setting is neither 1 nor 0"));
    ChannelState &view = ctx.session.channel(Channel::ConferenceView);
    view.talkerUpdates = value == "1";
    ctx.note(QStringLiteral("talker updates %1").arg(view.talkerUpdates ? u"on" : u"off"));
    // Whoever is talking already is reported at once rather than at the next change.
    if (view.talkerUpdates && ctx.conf && !ctx.conf->talkers.isEmpty()) {
        TalkerPairs pairs;
        // Each current talker goes out as a pair marked true, all in one message.
        for (const QString &id : std::as_const(ctx.conf->talkers)) pairs.append({id, true});
        ctx.session.send(Channel::ConferenceView, AcvMessages::talkers(pairs));
    }
}

} // namespace ViewHandlers

} // namespace sim
