#pragma once
// The routines that change single participant rows as conference-view messages
// arrive. They never talk to the server, and never move the operator's cursor.
#include "monitor/IncomingText.h"

#include <QString>
#include <QStringList>

class Operators;
class PartyTable;
struct PartyRow;

// What a participant message says, field by field, still in the form it arrived in.
struct PartyDetails
{
    IncomingText Initialized, PartyName, Phone, OperatorId, UserDefined, PIN, DNIS, ANI, BillingField,
        BillingType, isModerator, HostCtrlLevel;
};

struct PartyState
{
    IncomingText Location, ConnectState, DisconnectReason, OperHelpReq, UserDefined2, UserDefined3,
        UserDefined4, BeingVetted, BridgeTime, OperatorTime, ConferenceTime, AGC, DataConfId;
};

class PartyUpdates
{
public:
    PartyUpdates(PartyTable &table, Operators &operators) : m_table(table), m_operators(operators) {}

    void addRow(const QString &partyId, const QString &name);
    // Several rows in one go (a list page): one grid notification for all of them.
    void addRows(const QStringList &ids, const QStringList &names);
    void removeRow(const QString &partyId);
    // The row was found by the caller; codes and texts are checked before anything is
    // stored, and a message that changes nothing stores and announces nothing.
    void applyDetails(PartyRow &row, const PartyDetails &d);
    void applyState(PartyRow &row, const PartyState &s);
    void appendDigits(const QString &partyId, const QString &digits);
    void markBeingVetted(const QString &partyId);
    void updateTalker(QStringView partyId, QStringView state);

private:
    PartyTable &m_table;
    Operators &m_operators;
};
