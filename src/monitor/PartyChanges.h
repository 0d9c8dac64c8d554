#pragma once
// The changes the participant table applies to a row, as its callers hand them
// over: what a participant message says, and what an operator typed.
#include "monitor/IncomingText.h"

#include <QString>
#include <array>
#include <optional>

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

// The six texts of the participant dialog, in its order (name, phone, the four
// descriptive texts); an empty slot leaves the row's text as it is.
using TypedTexts = std::array<std::optional<QString>, 6>;
