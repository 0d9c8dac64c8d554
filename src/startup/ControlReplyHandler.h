#pragma once
// ZEVACC_Work: the conference-control channel's replies: its key, the conference
// id and the current operator's attributes.
#include <QByteArrayView>

class ConfSession;
class FieldList;

class ControlReplyHandler
{
public:
    explicit ControlReplyHandler(ConfSession &session) : m_session(session) {}
    void ZEVACC_Work(QByteArrayView command, const FieldList &f);

private:
    ConfSession &m_session;
};
