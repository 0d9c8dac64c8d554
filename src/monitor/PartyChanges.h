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

    // The role code the participant is shown with (the operator line's name makes it
    // "2") and its category letter. Throws ConsoleError (conversion) on a bad code.
    struct Role
    {
        IncomingText code;
        QString letter;
    };
    Role role() const;
};

struct PartyState
{
    IncomingText Location, ConnectState, DisconnectReason, OperHelpReq, UserDefined2, UserDefined3,
        UserDefined4, BeingVetted, BridgeTime, OperatorTime, ConferenceTime, AGC, DataConfId;

    // The status text of the line state and location; throws like PartyCodes::statusText.
    QString status() const;
};

// The six texts of the participant dialog, in its order (name, phone, the four
// descriptive texts); an empty slot leaves the row's text as it is.
using TypedTexts = std::array<std::optional<QString>, 6>;
