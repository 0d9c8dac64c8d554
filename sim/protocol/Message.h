#pragma once
// An outgoing message of the simulated bridge: the wire's message body, which the
// session that sends it prefixes with its own key and sequence number.
#include "wire/MessageBody.h"

namespace sim {

class Message : public MessageBody
{
public:
    using MessageBody::MessageBody;
    Message(MessageBody body) : MessageBody(std::move(body)) {}
};

} // namespace sim
