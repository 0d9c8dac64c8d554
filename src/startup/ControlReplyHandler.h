#pragma once
// The conference-control channel's replies: its key and the id of the conference
// it created or activated. The operator's attributes
// (Wire::Command::OperatorAttributes) belong to the operators and are registered there.
#include <QByteArrayView>

class FieldList;
class RequestPath;
class Router;
struct ConsoleValues;

class ControlReplyHandler
{
public:
    ControlReplyHandler(RequestPath &requests, ConsoleValues &values) : m_requests(requests), m_values(values) {}
    void registerWith(Router &router);

private:
    void channelKey(const FieldList &f);
    void conferenceReply(const FieldList &f);

    RequestPath &m_requests;
    ConsoleValues &m_values;
};
