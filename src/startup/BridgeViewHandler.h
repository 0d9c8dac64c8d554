#pragma once
// The bridge-view channel's messages (its key, the bridges, the running
// conferences), each registered with the router by its command; the removal of the
// watched conference ends the console.
#include <QByteArrayView>
#include <QString>

class BridgeDirectory;
class Dialogs;
class FieldList;
class Lifecycle;
class RequestPath;
class Router;
struct ConsoleValues;

class BridgeViewHandler
{
public:
    BridgeViewHandler(RequestPath &requests, BridgeDirectory &directory, const ConsoleValues &values,
                      Dialogs &dialogs, Lifecycle &lifecycle)
        : m_requests(requests), m_directory(directory), m_values(values), m_dialogs(dialogs),
          m_lifecycle(lifecycle)
    {
    }
    void registerWith(Router &router);

private:
    void channelKey(const FieldList &f);
    void bridgeList(const FieldList &f);
    void bridgeAdded(const FieldList &f);
    void bridgeRemoved(const FieldList &f);
    void bridgeAttributes(const FieldList &f);
    void conferenceList(const FieldList &f);
    void conferenceAdded(const FieldList &f);
    void conferenceChanged(const FieldList &f);
    void conferenceRemoved(const FieldList &f);
    void removeActiveConference(const QString &confId);

    RequestPath &m_requests;
    BridgeDirectory &m_directory;
    const ConsoleValues &m_values;
    Dialogs &m_dialogs;
    Lifecycle &m_lifecycle;
};
