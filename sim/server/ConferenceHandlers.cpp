// Conference requests: activation, the operator's association, the end of the
// conference, and the roster: new participants (the operator line among them) and
// edits of their details.
#include "activity/Dialer.h"
#include "base/TextUtil.h"
#include "model/Bridge.h"
#include "protocol/AccMessages.h"
#include "server/ConsoleSession.h"
#include "server/ControlHandlers.h"

namespace sim {

namespace ControlHandlers {

void activateConference(const RequestContext &ctx)
{
    const QString bridgeId = ctx.req.text(3);
    Conference *conf = bridgeId == Bridge::bridgeId() ? ctx.bridge.conferenceByPasscode(ctx.req.text(4)) : nullptr;
    if (!conf) {
        ctx.session.send(Channel::Control, AccMessages::activated(QString()));
        return ctx.ignore(QStringLiteral("no conference on bridge \"%1\" has that passcode").arg(bridgeId.left(16)));
    }
    // Already running is fine: the console learns the id the same way.
    if (ctx.bridge.activate(*conf)) ctx.note(QStringLiteral("activated conference %1").arg(conf->id()));
    ctx.session.channel(Channel::Control).confId = conf->id();
    ctx.session.send(Channel::Control, AccMessages::activated(conf->id()));
}

void associateOperator(const RequestContext &ctx)
{
    Conference *conf = ctx.conferenceIn(3);
    if (!conf) return ctx.ignore(QStringLiteral("unknown conference"));
    ctx.note(QStringLiteral("operator associated with conference %1").arg(conf->id()));
}

void destroyConference(const RequestContext &ctx)
{
    Conference *conf = ctx.conferenceIn(3);
    if (!conf) return ctx.ignore(QStringLiteral("unknown conference"));
    if (!conf->active) return ctx.ignore(QStringLiteral("conference %1 is not running").arg(conf->id()));
    ctx.bridge.endConference(*conf);
    ctx.note(QStringLiteral("ended conference %1").arg(conf->id()));
}

void createParty(const RequestContext &ctx)
{
    Conference *conf = ctx.conferenceIn(3);
    if (!conf || !conf->active) return ctx.ignore(QStringLiteral("no running conference with that id"));
    const std::optional<QString> name = ctx.req.wide(4), phone = ctx.req.wide(5), company = ctx.req.wide(10),
                                 note1 = ctx.req.wide(11), note2 = ctx.req.wide(12), note3 = ctx.req.wide(13);
    if (!name || !phone || !company || !note1 || !note2 || !note3)
        return ctx.ignore(QStringLiteral("a text field is not in the wide form"));

    // 3 conference, 4 name, 5 phone, 6 host flag, 7 to 9 unused, 10 company, 11 to 13
    // notes; the texts wide.
    Participant p;
    p.name = TextUtil::trimmed(*name);
    p.phone = p.ani = TextUtil::trimmed(*phone);
    p.company = TextUtil::trimmed(*company);
    p.note1 = TextUtil::trimmed(*note1);
    p.note2 = TextUtil::trimmed(*note2);
    p.note3 = TextUtil::trimmed(*note3);
    p.hostControl = ctx.req.field(6) == "1";
    p.role = p.name == kOperatorLineName ? Roles::OperatorLine : p.hostControl ? Roles::Host : Roles::Participant;
    Participant &added = ctx.bridge.addParticipant(*conf, p);
    ctx.note(QStringLiteral("added participant %1 to conference %2").arg(added.id, conf->id()));
    // Whoever is added is called at once, as the dial request would; without a number
    // there is nothing to call, and the entry waits to be edited.
    if (added.phone.isEmpty())
        ctx.note(QStringLiteral("participant %1 has no number to call").arg(added.id));
    else
        ctx.dialer.dial(*conf, added);
}

void alterParty(const RequestContext &ctx)
{
    Conference *conf = ctx.conf;
    Participant *p = conf ? conf->find(ctx.req.text(3)) : nullptr;
    if (!p) return ctx.ignore(QStringLiteral("no such participant"));
    const std::optional<QString> value = ctx.req.wide(5);
    if (!value) return ctx.ignore(QStringLiteral("the value is not in the wide form"));
    const QByteArrayView attribute = ctx.req.field(4);
    const QString v = TextUtil::trimmed(*value);
    if (attribute == "PartyName") {
        p->name = v;
    } else if (attribute == "PartyPhone") {
        // A caller's number comes prefixed with the number they dialled.
        const QString prefix = p->dnis + QLatin1Char('-');
        p->phone = p->ani = (!p->dnis.isEmpty() && v.startsWith(prefix)) ? v.mid(prefix.size()) : v;
    } else if (attribute == "PartyUserDefined") {
        p->company = v;
    } else if (attribute == "PartyUserDefined2" || attribute == "PartyUserDefined3" || attribute == "PartyUserDefined4") {
        (attribute.back() == '2' ? p->note1 : attribute.back() == '3' ? p->note2 : p->note3) = v;
    } else {
        return ctx.ignore(QStringLiteral("unknown attribute"));
    }
    ctx.note(QStringLiteral("%1 of participant %2 changed").arg(QString::fromLatin1(attribute), p->id));
    ctx.bridge.announceDetails(*conf, *p);
    // The notes travel with the state; a console sees them changed only there.
    if (attribute.startsWith("PartyUserDefined") && attribute.size() > 16) ctx.bridge.announceState(*conf, *p);
}

void operatorTalkEnd(const RequestContext &ctx)
{
    Conference *conf = ctx.conf;
    if (!conf) return ctx.ignore(QStringLiteral("this control channel works on no conference"));
    for (qsizetype i = 0; i < conf->count(); ++i)
        if (conf->at(i).withOperator) ctx.bridge.setWithOperator(*conf, conf->at(i), false);
    ctx.note(QStringLiteral("operator talk ended in conference %1").arg(conf->id()));
}

void operatorAttach(const RequestContext &ctx)
{
    Conference *conf = ctx.conf;
    Participant *p = conf ? conf->find(ctx.req.text(3)) : nullptr;
    if (!p) return ctx.ignore(QStringLiteral("no such operator line"));
    // The operator's line joins the room as its speaker.
    if (!ctx.bridge.setWithOperator(*conf, *p, true))
        return ctx.ignore(QStringLiteral("participant %1 has no connected call").arg(p->id));
    ctx.note(QStringLiteral("operator speaks through participant %1").arg(p->id));
}

} // namespace ControlHandlers

} // namespace sim
