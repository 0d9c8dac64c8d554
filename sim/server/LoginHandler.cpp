/*
 * Answers console logins by opening the requested channel and sending its opening messages, or by
 * sending a rejection. handle() decides whether a login is answered now, later or not at all;
 * answer() checks its fields and passes it to the method for its channel. A login that has to wait
 * is kept as a copy of its envelope and parsed again when its turn comes. Such a login goes
 * straight to answer(), so it cannot be held or delayed a second time.
 */
#include "server/LoginHandler.h"

#include "faults/FaultInjector.h"
#include "model/Bridge.h"
#include "protocol/AccMessages.h"
#include "protocol/AcvMessages.h"
#include "protocol/BvMessages.h"
#include "protocol/Request.h"
#include "server/SessionHub.h"
#include "server/SimLog.h"
#include "wire/Commands.h"

#include <QTimer>

namespace sim {

LoginHandler::LoginHandler(Bridge &bridge, SessionHub &hub, SimLog &log, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_hub(hub), m_log(log)
{
}

// The explicit orders come before the random faults, and leaving unanswered comes before holding:
// if a family is in both sets, its first login is dropped and its second is held.
void LoginHandler::handle(ConsoleSession &session, const Request &req)
{
    // remove() tests and clears in one step, so an order is used up by one login. Because the
    // orders are a set, giving the same one twice before a login still affects only one.
    if (m_unanswered.remove(req.field(3).toByteArray())) {
        m_log.event(QStringLiteral("#%1 login left unanswered as asked").arg(session.id()));
        return;
    }
    if (m_toHold.remove(req.field(3).toByteArray())) {
        m_log.event(QStringLiteral("#%1 login held as asked").arg(session.id()));
        // The envelope is copied because the router's Request lives only as long as its dispatch()
        // call.
        m_held.push_back({&session, req.envelope().toByteArray()});
        return;
    }
    // Logins are rare next to the faults that fall due for them: when both kinds are
    // waiting, the one that has struck less often is tried first (a coin decides a
    // tie), so that neither crowds out the other even over a handful of logins.
    if (m_faults) {
        // Example: with two late logins and one unanswered so far, 2 < 1 is false and NoLogin is
        // tried first. LateLogin gets its turn only if take() declines, and if it declines both,
        // the login is answered normally.
        const quint64 late = m_faults->count(Fault::LateLogin);
        const quint64 none = m_faults->count(Fault::NoLogin);
        const bool lateFirst = late != none ? late < none : m_faults->between(0, 1) == 1;
        for (const Fault kind : {lateFirst ? Fault::LateLogin : Fault::NoLogin, lateFirst ? Fault::NoLogin : Fault::LateLogin})
            if (m_faults->take(kind)) return misbehave(session, req, kind);
    }
    answer(session, req);
}

// Called only from handle(), with m_faults set. Every kind other than NoLogin is treated as a late
// answer.
void LoginHandler::misbehave(ConsoleSession &session, const Request &req, Fault kind)
{
    session.noteFault();
    if (kind == Fault::NoLogin) {
        m_log.event(QStringLiteral("#%1 login left unanswered on purpose").arg(session.id()));
        return;
    }
    const int ms = m_faults->between(500, 7000);
    m_log.event(QStringLiteral("#%1 login answered %2 ms late on purpose").arg(session.id()).arg(ms));
    // The session is the timer's context: a console gone meanwhile gets nothing.
    QTimer::singleShot(ms, &session, [this, &session, envelope = req.envelope().toByteArray()] {
        // A session can still exist while it is already closing, hence the check besides the
        // timer's context.
        if (session.isOpen()) answer(session, Request(envelope));
    });
}

void LoginHandler::answerHeld()
{
    // The list is emptied before the first answer goes out, so each held login is answered at most
    // once, and one held during the loop waits for the next call. Sessions that are gone or
    // closing are skipped.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held)
        if (h.session && h.session->isOpen()) answer(*h.session, Request(h.envelope));
}

// Reads the channel family from field 3, the bridge from field 4 and the conference from field 5.
// The checks run from the general to the particular; those on the conference are left to the
// channel methods, since their rules differ.
void LoginHandler::answer(ConsoleSession &session, const Request &req)
{
    const QByteArrayView family = req.field(3);
    const QString bridgeId = req.text(4);
    const QString confId = req.text(5);
    // A wrong key is only logged; the login goes on.
    if (req.key() != "0")
        m_log.event(QStringLiteral("#%1 login with key \"%2\" instead of \"0\"").arg(session.id()).arg(req.text(0)));

    // Must come before the choice below, whose last branch takes anything left over for a
    // conference view.
    if (family != Wire::Family::BridgeView && family != Wire::Family::Control &&
        family != Wire::Family::ConfView) {
        reject(session, "?", "BADCHANNEL", QStringLiteral("login for an unknown channel"));
        return;
    }
    // An empty bridge id is accepted as meaning this bridge.
    if (!bridgeId.isEmpty() && bridgeId != Bridge::bridgeId()) {
        reject(session, family, "NOBRIDGE", QStringLiteral("login for bridge \"%1\"").arg(bridgeId.left(32)));
        return;
    }
    if (family == Wire::Family::BridgeView)
        bridgeView(session);
    else if (family == Wire::Family::Control)
        control(session, confId);
    else
        conferenceView(session, confId);
}

void LoginHandler::bridgeView(ConsoleSession &session)
{
    // The channel is opened before anything is sent on it, so that the messages below belong to
    // the new key and counter.
    session.openChannel(Channel::BridgeView, m_hub.newKey(), QString());
    session.send(Channel::BridgeView, BvMessages::sa());
    session.send(Channel::BridgeView, BvMessages::version());
    session.send(Channel::BridgeView, BvMessages::bridgeList(Bridge::bridgeId()));
    session.send(Channel::BridgeView, BvMessages::bridgeAttributes(Bridge::bridgeId()));
    for (const Message &part : BvMessages::activeConferenceList(m_bridge.activeConferences(), conferencesPerPart))
        session.send(Channel::BridgeView, part);
    session.sendKeepAlive();
    m_log.event(QStringLiteral("#%1 logged in on the bridge view").arg(session.id()));
}

// Unlike a view login, this one accepts a conference that exists but is not running, since
// activating it is a control request.
void LoginHandler::control(ConsoleSession &session, const QString &confId)
{
    // Without a conference the channel is for activating one; an unknown one is refused.
    if (!confId.isEmpty() && !m_bridge.conference(confId)) {
        reject(session, Wire::Family::Control, "NOCONF",
               QStringLiteral("control login for unknown conference \"%1\"").arg(confId.left(32)));
        return;
    }
    // An empty confId is stored as it is; the router then falls back on the conference this
    // console watches.
    session.openChannel(Channel::Control, m_hub.newKey(), confId);
    session.send(Channel::Control, AccMessages::sa());
    session.send(Channel::Control, AccMessages::operatorAttributes(Bridge::bridgeId(), confId, dutyOperator()));
    session.send(Channel::Control, AccMessages::operatorLimits());
    session.sendKeepAlive();
    m_log.event(QStringLiteral("#%1 logged in on the control channel%2")
                    .arg(session.id())
                    .arg(confId.isEmpty() ? QString() : QStringLiteral(" of conference ") + confId));
}

// Only a running conference can be watched. The rejection tells an unknown one (NOCONF) from one
// that exists but is not active (INACTIVE).
void LoginHandler::conferenceView(ConsoleSession &session, const QString &confId)
{
    Conference *conf = m_bridge.conference(confId);
    if (!conf || !conf->active) {
        reject(session, Wire::Family::ConfView, conf ? "INACTIVE" : "NOCONF",
               QStringLiteral("view login for %1 conference \"%2\"")
                   .arg(conf ? QStringLiteral("inactive") : QStringLiteral("unknown"), confId.left(32)));
        return;
    }
    session.openChannel(Channel::ConferenceView, m_hub.newKey(), conf->id());
    session.send(Channel::ConferenceView, AcvMessages::sa(conf->id()));
    session.send(Channel::ConferenceView, AcvMessages::attributes(*conf, conf->startedAt));
    for (const Message &page : AcvMessages::participantPages(*conf, participantsPerPage))
        session.send(Channel::ConferenceView, page);
    // Details come before state for each participant, the same order Publisher uses for one who
    // joins later.
    for (qsizetype i = 0; i < conf->count(); ++i) {
        session.send(Channel::ConferenceView, AcvMessages::details(conf->at(i)));
        session.send(Channel::ConferenceView, AcvMessages::state(conf->at(i)));
    }
    // A question period or a vote under way is part of the picture; the operators close it.
    if (conf->questions.open) session.send(Channel::ConferenceView, AcvMessages::questionQueue(conf->questions));
    if (conf->vote.configured) session.send(Channel::ConferenceView, AcvMessages::voteConfiguration(conf->vote));
    // Counts are sent for a completed vote too, so a console that logs in after the voting still
    // gets the result.
    if (conf->vote.running || conf->vote.complete) session.send(Channel::ConferenceView, AcvMessages::voteCounts(conf->vote));
    session.send(Channel::ConferenceView, AcvMessages::operatorList(conf->operators));
    session.sendKeepAlive();
    m_log.event(QStringLiteral("#%1 watches conference %2 (%3 participants)").arg(session.id()).arg(conf->id()).arg(conf->count()));
    // Emitted last, once the whole picture has been sent.
    emit conferenceWatched(conf, &session);
}

// Opens and closes nothing: a channel that was already open stays as it was. The reply is unkeyed
// because the refused login has given the console no key.
void LoginHandler::reject(ConsoleSession &session, QByteArrayView family, QByteArrayView reason, const QString &why)
{
    session.noteIgnored();
    session.sendUnkeyed(AccMessages::loginRejected(family, reason));
    m_log.event(QStringLiteral("#%1 login refused: %2").arg(session.id()).arg(why));
}

} // namespace sim
