#pragma once
// A participant's texts as separate strings: what a new row is built from before the
// table packs it into its stored form (a list page, a participant added by hand, a
// test's fixture). Nothing keeps these once the row is stored.
#include "monitor/PartyField.h"

#include <QString>
#include <QStringView>
#include <array>

struct PartyTexts
{
    QString PartyId, Initialized, PartyName, Phone, OperatorId, UserDefined, UserDefined2, UserDefined3,
        UserDefined4, PIN, DNIS, ANI, BillingField, BillingType, isModerator, HostCtrlLevel, Location,
        ConnectState, DisconnectReason, BridgeTime, OperatorTime, ConferenceTime, DataConfId, ConStatus,
        gbModerator, ynTalk, OperHelpReq, BeingVetted, AGC, DTMF;
    bool chk = false; // ticked from the start

    QStringView text(PartyField field) const;
};

inline QStringView PartyTexts::text(PartyField field) const
{
    static constexpr std::array<QString PartyTexts::*, kPartyFieldCount> members{
        &PartyTexts::PartyId,          &PartyTexts::Initialized,  &PartyTexts::PartyName,
        &PartyTexts::Phone,            &PartyTexts::OperatorId,   &PartyTexts::UserDefined,
        &PartyTexts::UserDefined2,     &PartyTexts::UserDefined3, &PartyTexts::UserDefined4,
        &PartyTexts::PIN,              &PartyTexts::DNIS,         &PartyTexts::ANI,
        &PartyTexts::BillingField,     &PartyTexts::BillingType,  &PartyTexts::isModerator,
        &PartyTexts::HostCtrlLevel,    &PartyTexts::Location,     &PartyTexts::ConnectState,
        &PartyTexts::DisconnectReason, &PartyTexts::BridgeTime,   &PartyTexts::OperatorTime,
        &PartyTexts::ConferenceTime,   &PartyTexts::DataConfId,   &PartyTexts::ConStatus,
        &PartyTexts::gbModerator,      &PartyTexts::ynTalk,       &PartyTexts::OperHelpReq,
        &PartyTexts::BeingVetted,      &PartyTexts::AGC,          &PartyTexts::DTMF};
    return this->*members[size_t(field)];
}
