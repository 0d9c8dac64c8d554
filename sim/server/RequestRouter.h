#pragma once
// Sends each received envelope to its handler: logins, then the control and view
// channels by command family. Checks that a channel request carries the key its
// login handed out. Anything else is logged and ignored; nothing a console sends
// may stop the bridge.
#include <QByteArray>

namespace sim {

class Bridge;
class ConsoleSession;
class Dialer;
class LoginHandler;
class QuestionDesk;
class VoteDesk;
class SimLog;

class RequestRouter
{
public:
    RequestRouter(Bridge &bridge, Dialer &dialer, QuestionDesk &questions, VoteDesk &votes, LoginHandler &login,
                  SimLog &log);

    void route(ConsoleSession &session, const QByteArray &envelope);

private:
    void dispatch(ConsoleSession &session, const QByteArray &envelope);

    Bridge &m_bridge;
    Dialer &m_dialer;
    QuestionDesk &m_questions;
    VoteDesk &m_votes;
    LoginHandler &m_login;
    SimLog &m_log;
};

} // namespace sim
