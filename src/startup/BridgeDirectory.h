#pragma once
// The bridges and the running conferences as the bridge view reports them.
#include <QString>
#include <vector>

struct BridgeRow
{
    QString BridgeId;
    int BrState = 0;
    QString BrName, BrType, SoftwareVersion;
    int MaxWocs = 0, TotalPorts = 0, WocNumber = 0;
};

struct ActiveConfRow
{
    QString ConfId, ConfName, ConfKey, GroupKey;
};

class BridgeDirectory
{
public:
    std::vector<BridgeRow> bridges;
    std::vector<ActiveConfRow> activeConferences;
    // A conference list page has arrived since start-up asked for it.
    bool conferenceListFlag = false;
    // Parts of the conference list taken so far: start-up waits for further ones.
    quint64 conferenceListParts = 0;

    bool hasBridge(const QString &bridgeId) const;

    void addBridge(const QString &bridgeId);
    void removeBridge(const QString &bridgeId);
    // Numbers are already converted by the caller; the name texts are stored trimmed and cut.
    void updateBridge(const BridgeRow &values);

    void addActiveConference(const ActiveConfRow &entry);
    void modifyActiveConference(const ActiveConfRow &entry);
    // Removes the first row with this id (letter case ignored); true when one was removed.
    bool removeActiveConferenceRow(const QString &confId);

    // The ConfId of the first running conference whose key matches, ignoring letter case.
    QString findConfIdByKey(const QString &confKey) const;
};
