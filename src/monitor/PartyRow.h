#pragma once
#include <QString>

struct RowBlock;

// One participant as the server reports it (a row of the participant table). Texts are stored cut
// to their byte widths in the console's code page.
struct PartyRow
{
    QString PartyId, Initialized, PartyName, Phone, OperatorId, UserDefined, UserDefined2, UserDefined3,
        UserDefined4, PIN, DNIS, ANI, BillingField, BillingType, isModerator, HostCtrlLevel, Location,
        ConnectState, DisconnectReason, BridgeTime, OperatorTime, ConferenceTime, DataConfId, ConStatus,
        gbModerator, ynTalk, OperHelpReq, BeingVetted, AGC, DTMF;
    bool chk = false;

    // Bookkeeping of the table, not data.
    RowBlock *block = nullptr; // where the table keeps it in table order (the table's to set)
    qint32 inBlock = 0;
    bool counted = false;   // counted as present in the header's count
    bool talking = false;   // carries the talker mark
    qint8 statusCounted = -1; // the line status it is counted under, -1 before its first count
};

// The columns of the participant grid, left to right.
enum class PartyColumn { ynTalk, gbModerator, PartyName, Phone, PIN, ConStatus, chk, Count };
