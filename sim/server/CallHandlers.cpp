// Call requests: dial, hang up, move, listen/talk, conference-wide listen, blast dial.
#include "activity/Dialer.h"
#include "model/Bridge.h"
#include "server/ControlHandlers.h"

namespace sim {

namespace ControlHandlers {

namespace {

// Gives the running conference this control channel is bound to. On null the reason has already
// been reported, so callers just return.
Conference *boundConference(const RequestContext &ctx)
{
    if (!ctx.conf) ctx.ignore(QStringLiteral("this control channel works on no conference"));
    else if (!ctx.conf->active) ctx.ignore(QStringLiteral("conference %1 is not running").arg(ctx.conf->id()));
    else return ctx.conf;
    return nullptr;
}

// Runs apply on each listed participant; ids not in the conference are reported once.
template<typename Apply>
void forEachListed(const RequestContext &ctx, Conference &conf, const QStringList &ids, Apply apply)
{
    // One bad id does not stop the batch. Failures are gathered in two lists and reported after
    // the loop, one line per kind with the full number but at most five ids, which keeps the log
    // short for large batches. An id listed twice is applied twice.
    QStringList unknown, refused;
    for (const QString &id : ids) {
        Participant *p = conf.find(id);
        if (!p) unknown.append(id);
        else if (!apply(*p)) refused.append(id);
    }
    if (!unknown.isEmpty())
        ctx.ignore(QStringLiteral("%1 unknown participant(s): %2").arg(unknown.size()).arg(unknown.mid(0, 5).join(u' ')));
    if (!refused.isEmpty())
        ctx.note(QStringLiteral("left %1 participant(s) without a live call alone: %2")
                     .arg(refused.size())
                     .arg(refused.mid(0, 5).join(u' ')));
}

// The ids are expected right after the count field. As with boundConference, an empty result has
// already been reported.
std::optional<QStringList> batchOrIgnore(const RequestContext &ctx, qsizetype countIndex)
{
    std::optional<QStringList> ids = ctx.req.batch(countIndex);
    if (!ids) ctx.ignore(QStringLiteral("field %1 is not a participant count").arg(countIndex));
    return ids;
}

} // namespace

void connectParty(const RequestContext &ctx)
{
    Conference *conf = boundConference(ctx);
    if (!conf) return;
    Participant *p = conf->find(ctx.req.text(3));
    if (!p) return ctx.ignore(QStringLiteral("no such participant"));
    // A false return from the dialer is reported as a call that is already live.
    if (!ctx.dialer.dial(*conf, *p)) ctx.ignore(QStringLiteral("participant %1 already has a live call").arg(p->id));
}

void destroyParty(const RequestContext &ctx)
{
    Conference *conf = boundConference(ctx);
    if (!conf) return;
    Participant *p = conf->find(ctx.req.text(3));
    if (!p) return ctx.ignore(QStringLiteral("no such participant"));
    // A live call is hung up and the entry stays, to be dialled again; an entry with
    // no call left is dropped from the conference, so that ending every connection
    // twice empties the roster.
    if (p->isLive())
        ctx.bridge.hangUp(*conf, *p);
    else
        ctx.bridge.removeParticipant(*conf, p->id);
}

// Field 3 is the target location, field 5 the count and the ids follow. Both are checked before
// anyone is moved, so a malformed request changes nothing.
void moveParties(const RequestContext &ctx)
{
    Conference *conf = boundConference(ctx);
    if (!conf) return;
    const std::optional<int> location = ctx.req.integer(3);
    if (!location || *location < 0) return ctx.ignore(QStringLiteral("field 3 is not a location"));
    const std::optional<QStringList> ids = batchOrIgnore(ctx, 5);
    if (!ids) return;
    // The location is written anew from the parsed number, so the field's own spelling does not
    // reach the participants.
    const QString where = QString::number(*location);
    forEachListed(ctx, *conf, *ids, [&](Participant &p) { return ctx.bridge.moveTo(*conf, p, where); });
}

void setMode(const RequestContext &ctx)
{
    Conference *conf = boundConference(ctx);
    if (!conf) return;
    const QByteArrayView mode = ctx.req.field(3);
    // Only the exact texts "0" and "1" pass; a blank field is refused rather than read as listen.
    if (mode != "0" && mode != "1") return ctx.ignore(QStringLiteral("mode is neither 0 (listen) nor 1 (talk)"));
    const std::optional<QStringList> ids = batchOrIgnore(ctx, 5);
    if (!ids) return;
    // Here "0" means listen, the reverse of the conference-wide request below, where "1" turns
    // listening on.
    const bool listen = mode == "0";
    forEachListed(ctx, *conf, *ids, [&](Participant &p) { return ctx.bridge.setListenOnly(*conf, p, listen); });
}

void muteConference(const RequestContext &ctx)
{
    Conference *conf = boundConference(ctx);
    if (!conf) return;
    const QByteArrayView on = ctx.req.field(3);
    if (on != "0" && on != "1") return ctx.ignore(QStringLiteral("listen mode is neither 1 nor 0"));
    // The conference's own flag is set even when nobody is connected, and the attributes message
    // reports it. The loop then brings the connected lines into step and passes over those already
    // in the wanted mode, so repeating the request touches nobody twice.
    conf->allListen = on == "1";
    for (qsizetype i = 0; i < conf->count(); ++i) {
        Participant &p = conf->at(i);
        // The operator line is the host's own voice and keeps it.
        if (p.call == CallState::Connected && p.role != Roles::OperatorLine && p.listenOnly != conf->allListen)
            ctx.bridge.setListenOnly(*conf, p, conf->allListen);
    }
}

// A blank field 3 dials everyone without a live call. Otherwise field 3 is a count and the ids
// start at field 4. A "0" is not blank: it goes to the batch reader, which refuses it, so nobody
// is dialled.
void blastDial(const RequestContext &ctx)
{
    Conference *conf = boundConference(ctx);
    if (!conf) return;
    // The ids are collected first and dialled afterwards, so the roster is not being walked while
    // calls start.
    QStringList ids;
    if (ctx.req.field(3).isEmpty()) {
        for (qsizetype i = 0; i < conf->count(); ++i)
            if (!conf->at(i).isLive()) ids.append(conf->at(i).id);
    } else {
        const std::optional<QStringList> listed = batchOrIgnore(ctx, 3);
        if (!listed) return;
        ids = *listed;
    }
    // A listed participant who is already live counts as done. Without the first test, the dialer
    // would be asked again and a refusal would be reported.
    forEachListed(ctx, *conf, ids, [&](Participant &p) { return p.isLive() || ctx.dialer.dial(*conf, p); });
}

} // namespace ControlHandlers

} // namespace sim
