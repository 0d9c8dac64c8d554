// The participant table's writes of single rows: every change a message or an
// operator asks for is checked, stored and announced here, and nowhere else.
#include "PartyTable.h"

#include "base/Cp949.h"
#include "monitor/PartyCodes.h"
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
} // namespace

void PartyTable::applyDetails(Found found, const PartyDetails &d)
{
    IncomingText::Scratch nameScratch;
    const QString role = PartyCodes::roleCode(d.PartyName.view(nameScratch), d.isModerator.text());
    const QString letter = PartyCodes::categoryLetter(role); // a bad code stops here, nothing changed
    if (!found) return;
    PartyRow &row = *found.m_row;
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
    if (c.apply()) stored(&row, PartyColumn::gbModerator, PartyColumn::PIN);
}

void PartyTable::applyState(Found found, const PartyState &s)
{
    const QString status = PartyCodes::statusText(s.ConnectState.text(), s.Location.text()); // a bad code stops here
    if (!found) return;
    PartyRow &row = *found.m_row;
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
    if (c.apply()) stored(&row, PartyColumn::ConStatus, PartyColumn::ConStatus);
}

void PartyTable::appendDigits(QStringView partyId, const QString &digits)
{
    const Found found = locate(partyId);
    if (!found) return;
    PartyRow *row = found.m_row;
    row->DTMF = cut(row->DTMF + digits, W::DTMF);
    stored(row, PartyColumn::Count, PartyColumn::Count);
    drawAttention(row);
}

void PartyTable::markBeingVetted(QStringView partyId)
{
    const Found found = locate(partyId);
    if (!found) return;
    PartyRow *row = found.m_row;
    row->BeingVetted = QStringLiteral("1");
    stored(row, PartyColumn::Count, PartyColumn::Count);
    drawAttention(row);
}

void PartyTable::writeTyped(Found found, const TypedTexts &texts)
{
    if (!found) return;
    PartyRow &row = *found.m_row;
    // Cut to the table's widths like every stored text.
    QString *const fields[] = {&row.PartyName,    &row.Phone,        &row.UserDefined,
                               &row.UserDefined2, &row.UserDefined3, &row.UserDefined4};
    const int widths[] = {W::PartyName, W::Phone, W::UserDefined, W::UserDefined, W::UserDefined, W::UserDefined};
    static_assert(std::size(fields) == std::tuple_size_v<TypedTexts>);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i]) *fields[i] = Cp949::cutToWidth(*texts[i], widths[i]);
    stored(&row);
}
