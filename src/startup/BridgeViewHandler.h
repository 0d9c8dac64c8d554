#pragma once
// ZEVBV_Work: the bridge-view channel's messages (its key, the bridges, the
// running conferences); the removal of the watched conference ends the console.
#include <QByteArrayView>

class ConfSession;
class FieldList;

class BridgeViewHandler
{
public:
    explicit BridgeViewHandler(ConfSession &session) : m_session(session) {}
    void ZEVBV_Work(QByteArrayView command, const FieldList &f);

private:
    void bridgeList(const FieldList &f);
    void conferenceList(const FieldList &f);
    void ActiveConfRemove(const QString &confId);
    ConfSession &m_session;
};
