#pragma once
// ZEVACV_Work: the conference-view channel's messages about the watched
// conference, its participants, talkers and operators.
#include <QByteArrayView>

class ConfSession;
class FieldList;

class ConfViewHandler
{
public:
    explicit ConfViewHandler(ConfSession &session) : m_session(session) {}
    void ZEVACV_Work(QByteArrayView command, const FieldList &f);

private:
    void conferenceAttributes(const FieldList &f);
    void participantList(const FieldList &f);
    void participantAttributes(const FieldList &f);
    void talkers(const FieldList &f);
    void operatorList(const FieldList &f);
    ConfSession &m_session;
};
