#pragma once
// The texts of one participant, in the order the bridge reports them. A row stores
// them by this number, so a reader, a sort or a column names a field without a member.
#include <QtGlobal>

enum class PartyField : quint8 {
    PartyId, Initialized, PartyName, Phone, OperatorId, UserDefined, UserDefined2, UserDefined3, UserDefined4,
    PIN, DNIS, ANI, BillingField, BillingType, isModerator, HostCtrlLevel, Location, ConnectState,
    DisconnectReason, BridgeTime, OperatorTime, ConferenceTime, DataConfId, ConStatus, gbModerator, ynTalk,
    OperHelpReq, BeingVetted, AGC, DTMF, Count
};

constexpr int kPartyFieldCount = int(PartyField::Count);
