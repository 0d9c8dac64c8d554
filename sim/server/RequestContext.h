#pragma once
// What a request handler works with: the console that asked, its request, the bridge
// and the conference the console's channel is bound to.
#include "protocol/Request.h"

namespace sim {

class Bridge;
class Conference;
class ConsoleSession;
class Dialer;
class QuestionDesk;
class VoteDesk;
class SimLog;

struct RequestContext
{
    ConsoleSession &session;
    const Request &req;
    Bridge &bridge;
    Dialer &dialer;
    QuestionDesk &questions;
    VoteDesk &votes;
    SimLog &log;
    Conference *conf; // null when the channel is bound to no known conference

    // The request asks for something the bridge will not do: logged and counted.
    void ignore(const QString &why) const;
    void note(const QString &what) const;
    // The conference named in a field, or the bound one when the field is empty.
    Conference *conferenceIn(qsizetype index) const;
};

using RequestHandler = void (*)(const RequestContext &);

} // namespace sim
