#include "PartyUpdates.h"

#include "codec/Cp949.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "monitor/ShortTexts.h"

namespace W = PartyCodes::Width;

namespace {
QString cut(const QString &text, int width)
{
    return ShortTexts::shared(Cp949::cutToWidth(text, width));
}

PartyRow newRow(const QString &partyId, const QString &name)
{
    PartyRow r;
    r.PartyId = cut(partyId, W::PartyId);
    r.PartyName = cut(name, W::PartyName);
    r.gbModerator = QStringLiteral("A");
    r.isModerator = QStringLiteral("2");
    return r;
}
} // namespace

void PartyUpdates::wk_PartyAdd(const QString &partyId, const QString &name)
{
    wk_PartyAddMany({partyId}, {name});
}

void PartyUpdates::wk_PartyAddMany(const QStringList &ids, const QStringList &names)
{
    std::vector<PartyRow> rows;
    rows.reserve(size_t(ids.size()));
    for (qsizetype i = 0; i < ids.size(); ++i) rows.push_back(newRow(ids[i], names.value(i)));
    m_table.append(std::move(rows));
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (names.value(i) == PartyCodes::kOperatorLineName)
            m_operators.wk_OperAdd(ids[i], names[i], QStringLiteral("0")); // the operator line has joined
}

void PartyUpdates::wk_PartyRemove(const QString &partyId)
{
    PartyRow *row = m_table.find(partyId);
    if (row) m_table.remove(row);
    m_operators.partyRemoved(partyId);
}

void PartyUpdates::wk_PartyUpdates1(PartyRow &r, const PartyDetails &d)
{
    const QString role = PartyCodes::roleCode(d.PartyName, d.isModerator);
    const QString letter = PartyCodes::categoryLetter(role); // a bad code stops here, nothing changed
    PartyRow *row = &r;
    row->Initialized = cut(d.Initialized, W::Initialized);
    row->PartyName = cut(d.PartyName, W::PartyName);
    row->Phone = cut(PartyCodes::phoneRule(d.Phone), W::Phone);
    row->OperatorId = cut(d.OperatorId, W::OperatorId);
    row->UserDefined = cut(d.UserDefined, W::UserDefined);
    row->PIN = cut(d.PIN, W::PIN);
    row->DNIS = cut(d.DNIS, W::DNIS);
    row->ANI = cut(d.ANI, W::ANI);
    row->BillingField = cut(d.BillingField, W::BillingField);
    row->BillingType = cut(d.BillingType, W::BillingType);
    row->isModerator = cut(role, W::isModerator);
    row->gbModerator = letter;
    row->HostCtrlLevel = cut(d.HostCtrlLevel, W::HostCtrlLevel);
    m_table.stored(row, PartyColumn::gbModerator, PartyColumn::PIN);
}

void PartyUpdates::wk_PartyUpdates2(PartyRow &r, const PartyState &s)
{
    const QString status = PartyCodes::statusText(s.ConnectState, s.Location); // a bad code stops here
    PartyRow *row = &r;
    row->Location = cut(s.Location, W::Location);
    row->ConnectState = cut(s.ConnectState, W::ConnectState);
    row->ConStatus = cut(status, W::ConStatus);
    row->DisconnectReason = cut(s.DisconnectReason, W::DisconnectReason);
    row->OperHelpReq = cut(s.OperHelpReq, W::OperHelpReq);
    row->UserDefined2 = cut(s.UserDefined2, W::UserDefined);
    row->UserDefined3 = cut(s.UserDefined3, W::UserDefined);
    row->UserDefined4 = cut(s.UserDefined4, W::UserDefined);
    row->BeingVetted = cut(s.BeingVetted, W::BeingVetted);
    row->BridgeTime = cut(s.BridgeTime, W::Time);
    row->OperatorTime = cut(s.OperatorTime, W::Time);
    row->ConferenceTime = cut(s.ConferenceTime, W::Time);
    row->AGC = cut(s.AGC, W::AGC);
    row->DataConfId = cut(s.DataConfId, W::DataConfId);
    m_table.stored(row, PartyColumn::ConStatus, PartyColumn::ConStatus);
}

void PartyUpdates::wk_PartyDTMF(const QString &partyId, const QString &digits)
{
    PartyRow *row = m_table.find(partyId);
    if (!row) return;
    row->DTMF = cut(row->DTMF + digits, W::DTMF);
    m_table.stored(row, PartyColumn::Count, PartyColumn::Count);
    m_table.drawAttention(row);
}

void PartyUpdates::wk_PartyVET(const QString &partyId)
{
    PartyRow *row = m_table.find(partyId);
    if (!row) return;
    row->BeingVetted = QStringLiteral("1");
    m_table.stored(row, PartyColumn::Count, PartyColumn::Count);
    m_table.drawAttention(row);
}

void PartyUpdates::wk_TalkUpdate(const QString &partyId, const QString &state)
{
    m_table.setTalker(partyId, state == QLatin1String("1"));
}
