#include "PartyUpdates.h"

#include "base/Cp949.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "monitor/ShortTexts.h"

#include <array>
#include <optional>

namespace W = PartyCodes::Width;

namespace {
QString cut(const QString &text, int width)
{
    return ShortTexts::shared(Cp949::cutToWidth(text, width));
}

// The fields a message changes, gathered (and every text checked) before the first
// is written, so a malformed field leaves the row as it was.
class RowChanges
{
public:
    void add(QString &field, const IncomingText &incoming, qsizetype width, IncomingText::Adjust adjust = nullptr)
    {
        if (std::optional<QString> value = incoming.changeFrom(field, width, adjust)) {
            Q_ASSERT(m_count < qsizetype(m_changes.size())); // one slot per field a message may change
            m_changes[m_count].field = &field;
            m_changes[m_count].value = std::move(*value);
            ++m_count;
        }
    }
    // Writes the changes; false when there were none.
    bool apply()
    {
        for (qsizetype i = 0; i < m_count; ++i) *m_changes[i].field = std::move(m_changes[i].value);
        return m_count > 0;
    }

private:
    struct Change
    {
        QString *field = nullptr;
        QString value;
    };
    std::array<Change, 16> m_changes;
    qsizetype m_count = 0;
};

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

void PartyUpdates::addRow(const QString &partyId, const QString &name)
{
    addRows({partyId}, {name});
}

void PartyUpdates::addRows(const QStringList &ids, const QStringList &names)
{
    std::vector<PartyRow> rows;
    rows.reserve(size_t(ids.size()));
    for (qsizetype i = 0; i < ids.size(); ++i) rows.push_back(newRow(ids[i], names.value(i)));
    m_table.append(std::move(rows));
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (names.value(i) == PartyCodes::kOperatorLineName)
            m_operators.noteOperator(ids[i], names[i]); // the operator line has joined
}

void PartyUpdates::removeRow(const QString &partyId)
{
    PartyRow *row = m_table.find(partyId);
    if (row) m_table.remove(row);
    m_operators.partyRemoved(partyId);
}

void PartyUpdates::applyDetails(PartyRow &row, const PartyDetails &d)
{
    IncomingText::Scratch nameScratch;
    const QString role = PartyCodes::roleCode(d.PartyName.view(nameScratch), d.isModerator.text());
    const QString letter = PartyCodes::categoryLetter(role); // a bad code stops here, nothing changed
    RowChanges c;
    c.add(row.Initialized, d.Initialized, W::Initialized);
    c.add(row.PartyName, d.PartyName, W::PartyName);
    c.add(row.Phone, d.Phone, W::Phone, PartyCodes::phoneRuleView);
    c.add(row.OperatorId, d.OperatorId, W::OperatorId);
    c.add(row.UserDefined, d.UserDefined, W::UserDefined);
    c.add(row.PIN, d.PIN, W::PIN);
    c.add(row.DNIS, d.DNIS, W::DNIS);
    c.add(row.ANI, d.ANI, W::ANI);
    c.add(row.BillingField, d.BillingField, W::BillingField);
    c.add(row.BillingType, d.BillingType, W::BillingType);
    c.add(row.isModerator, role, W::isModerator);
    c.add(row.gbModerator, letter, letter.size());
    c.add(row.HostCtrlLevel, d.HostCtrlLevel, W::HostCtrlLevel);
    if (c.apply()) m_table.stored(&row, PartyColumn::gbModerator, PartyColumn::PIN);
}

void PartyUpdates::applyState(PartyRow &row, const PartyState &s)
{
    const QString status = PartyCodes::statusText(s.ConnectState.text(), s.Location.text()); // a bad code stops here
    RowChanges c;
    c.add(row.Location, s.Location, W::Location);
    c.add(row.ConnectState, s.ConnectState, W::ConnectState);
    c.add(row.ConStatus, status, W::ConStatus);
    c.add(row.DisconnectReason, s.DisconnectReason, W::DisconnectReason);
    c.add(row.OperHelpReq, s.OperHelpReq, W::OperHelpReq);
    c.add(row.UserDefined2, s.UserDefined2, W::UserDefined);
    c.add(row.UserDefined3, s.UserDefined3, W::UserDefined);
    c.add(row.UserDefined4, s.UserDefined4, W::UserDefined);
    c.add(row.BeingVetted, s.BeingVetted, W::BeingVetted);
    c.add(row.BridgeTime, s.BridgeTime, W::Time);
    c.add(row.OperatorTime, s.OperatorTime, W::Time);
    c.add(row.ConferenceTime, s.ConferenceTime, W::Time);
    c.add(row.AGC, s.AGC, W::AGC);
    c.add(row.DataConfId, s.DataConfId, W::DataConfId);
    if (c.apply()) m_table.stored(&row, PartyColumn::ConStatus, PartyColumn::ConStatus);
}

void PartyUpdates::appendDigits(const QString &partyId, const QString &digits)
{
    PartyRow *row = m_table.find(partyId);
    if (!row) return;
    row->DTMF = cut(row->DTMF + digits, W::DTMF);
    m_table.stored(row, PartyColumn::Count, PartyColumn::Count);
    m_table.drawAttention(row);
}

void PartyUpdates::markBeingVetted(const QString &partyId)
{
    PartyRow *row = m_table.find(partyId);
    if (!row) return;
    row->BeingVetted = QStringLiteral("1");
    m_table.stored(row, PartyColumn::Count, PartyColumn::Count);
    m_table.drawAttention(row);
}

void PartyUpdates::updateTalker(QStringView partyId, QStringView state)
{
    m_table.setTalker(partyId, state == QLatin1String("1"));
}
