#pragma once
// The routines that change single participant rows as conference-view messages
// arrive. They never talk to the server.
#include <QString>

class ConfSession;

struct PartyDetails
{
    QString PartyId, Initialized, PartyName, Phone, OperatorId, UserDefined, PIN, DNIS, ANI, BillingField,
        BillingType, isModerator, HostCtrlLevel;
};

struct PartyState
{
    QString PartyId, Location, ConnectState, DisconnectReason, OperHelpReq, UserDefined2, UserDefined3,
        UserDefined4, BeingVetted, BridgeTime, OperatorTime, ConferenceTime, AGC, DataConfId;
};

class PartyUpdates
{
public:
    explicit PartyUpdates(ConfSession &session) : m_session(session) {}

    void wk_PartyAdd(const QString &partyId, const QString &name);
    // Several rows in one go (a list page): one grid notification for all of them.
    void wk_PartyAddMany(const QStringList &ids, const QStringList &names);
    void wk_PartyRemove(const QString &partyId);
    void wk_PartyUpdates1(const PartyDetails &d);
    void wk_PartyUpdates2(const PartyState &s);
    void wk_PartyDTMF(const QString &partyId, const QString &digits);
    void wk_PartyVET(const QString &partyId);
    void wk_TalkUpdate(const QString &partyId, const QString &state);

private:
    ConfSession &m_session;
};
