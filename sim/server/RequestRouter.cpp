/*
 * Takes an envelope from a console to the handler that serves it. route() is the outer guard and
 * dispatch() does the work: it parses, hands logins to LoginHandler, picks the channel and handler
 * by family, checks the channel and finds the conference. Whatever fails on the way is logged and
 * counted as ignored.
 */
#include "server/RequestRouter.h"

#include "base/Cp949.h"
#include "model/Bridge.h"
#include "server/ConsoleSession.h"
#include "server/ControlHandlers.h"
#include "server/LoginHandler.h"
#include "server/SimLog.h"
#include "server/ViewHandlers.h"
#include "wire/Commands.h"

#include <exception>

namespace sim {

RequestRouter::RequestRouter(Bridge &bridge, Dialer &dialer, QuestionDesk &questions, VoteDesk &votes,
                             LoginHandler &login, SimLog &log)
    : m_bridge(bridge), m_dialer(dialer), m_questions(questions), m_votes(votes), m_login(login), m_log(log)
{
}

// A standard exception thrown by a handler ends that one request here and does not reach the
// caller.
void RequestRouter::route(ConsoleSession &session, const QByteArray &envelope)
{
    try {
        dispatch(session, envelope);
    } catch (const std::exception &e) {
        session.noteIgnored();
        m_log.event(QStringLiteral("#%1 request failed (%2): %3")
                        .arg(session.id())
                        .arg(QString::fromLocal8Bit(e.what()), SimLog::preview(envelope, 160)));
    }
}

void RequestRouter::dispatch(ConsoleSession &session, const QByteArray &envelope)
{
    const Request req(envelope);
    RequestContext ctx{session, req, m_bridge, m_dialer, m_questions, m_votes, m_log, nullptr};
    if (req.count() < 3 || req.command().isEmpty()) return ctx.ignore(QStringLiteral("not an envelope"));
    // Logins must leave before the check for an open channel, since they are what opens one.
    if (req.command() == Wire::Command::Login) return m_login.handle(session, req);

    Channel channel;
    RequestHandler handler = nullptr;
    if (req.family() == Wire::Family::Control) {
        channel = Channel::Control;
        handler = ControlHandlers::find(req.command());
    } else if (req.family() == Wire::Family::ConfView) {
        channel = Channel::ConferenceView;
        handler = ViewHandlers::find(req.command());
    } else {
        return ctx.ignore(QStringLiteral("unknown command family"));
    }

    const ChannelState &state = session.channel(channel);
    // Also catches a view that Publisher closed because its conference ended.
    if (!state.open) return ctx.ignore(QStringLiteral("the console has not logged in on this channel"));
    if (req.key() != state.key) {
        // The connection tells whose request it is; the key is the console's promise
        // that it listened to its login reply, so a wrong one is reported, not refused.
        session.noteKeyMismatch();
        m_log.event(QStringLiteral("#%1 key mismatch: \"%2\" instead of \"%3\" on %4")
                        .arg(session.id())
                        .arg(SimLog::preview(req.key(), 32), QString::fromLatin1(state.key),
                             SimLog::preview(envelope, 160)));
    }
    // Tested only now, so that a console without a login is told apart from one sending an unknown
    // command.
    if (!handler) return ctx.ignore(QStringLiteral("unknown command"));
    // Looked up by id for each request, so no conference pointer is kept between requests. The
    // result may be null even after the fallback below, and handlers have to allow for that.
    ctx.conf = m_bridge.conference(state.confId);
    // A control channel opened without a conference acts on the one its console watches.
    if (!ctx.conf && channel == Channel::Control)
        ctx.conf = m_bridge.conference(session.channel(Channel::ConferenceView).confId);
    handler(ctx);
}

} // namespace sim
