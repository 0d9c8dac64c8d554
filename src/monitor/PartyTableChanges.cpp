// The participant table's writes of single rows: every change a message or an
// operator asks for is checked, stored and announced here, and nowhere else.
#include "PartyTable.h"

#include "base/Cp949.h"
#include "monitor/PartyCodes.h"
#include "monitor/ShortTexts.h"

#include <array>
#include <span>

namespace W = PartyCodes::Width;

namespace {
QString cut(const QString &text, int width)
{
    return ShortTexts::shared(Cp949::cutToWidth(text, width));
}

// The fields a message changes, gathered (and every text checked) before the first
// is written, so a malformed field leaves the row as it was, and the row's block is
// rebuilt once for all of them.
class RowChanges
{
public:
    // Holds the row by reference and compares against its live texts, so the row must stay
    // unwritten until the last add.
    explicit RowChanges(const PartyRow &row) : m_row(row) {}

    // Compares one incoming text with what the row holds, letting differsFrom put the new text
    // straight into the pool. A negative result means there is nothing to store; zero is still a
    // change, one that leaves the field empty.
    void add(PartyField field, const IncomingText &incoming, qsizetype width,
             IncomingText::Adjust adjust = nullptr)
    {
        // The longest caller, applyState, adds 14 fields, within the 16 slots. A message that
        // grows past that needs a larger m_changes.
        Q_ASSERT(m_count < qsizetype(m_changes.size())); // one slot per field a message may change
        // The widths are the table's own: the pool holds every field a message may change.
        Q_ASSERT(m_used + 2 * width <= kPoolUnits);
        // Two units are set aside per unit of width. Where assertions are compiled out, a field
        // that would overrun the pool is narrowed instead: with 1000 units used, 24 remain, so a
        // width of 20 becomes 12.
        width = std::min(width, (kPoolUnits - m_used) / 2);
        char16_t *out = m_pool.data() + m_used;
        const qsizetype n = incoming.differsFrom(m_row.text(field), width, adjust, out);
        if (n < 0) return;
        m_changes[size_t(m_count++)] = {field, QStringView(out, n)};
        // Advances by the units really used, not by those set aside, so the next text starts right
        // behind this one. An unchanged field returns earlier and its space is reused.
        m_used += n;
    }
    // The texts are views into m_pool: use them while this object lives, and don't copy it, as the
    // copy's views would still point into the first one's pool.
    std::span<const PackedTexts::Change> changes() const { return {m_changes.data(), size_t(m_count)}; }

private:
    static constexpr qsizetype kPoolUnits = 1024;
    const PartyRow &m_row;
    std::array<PackedTexts::Change, 16> m_changes;
    std::array<char16_t, kPoolUnits> m_pool; // the changed texts, back to back
    qsizetype m_count = 0, m_used = 0;
};
} // namespace

void PartyTable::applyDetails(Found found, const PartyDetails &d)
{
    const PartyDetails::Role role = d.role(); // a bad code stops here, nothing changed
    if (!found) return;
    PartyRow &row = *found.m_row;
    RowChanges c(row);
    c.add(PartyField::Initialized, d.Initialized, W::Initialized);
    c.add(PartyField::PartyName, d.PartyName, W::PartyName);
    c.add(PartyField::Phone, d.Phone, W::Phone, PartyCodes::phoneRuleView);
    c.add(PartyField::OperatorId, d.OperatorId, W::OperatorId);
    c.add(PartyField::UserDefined, d.UserDefined, W::UserDefined);
    c.add(PartyField::PIN, d.PIN, W::PIN);
    c.add(PartyField::DNIS, d.DNIS, W::DNIS);
    c.add(PartyField::ANI, d.ANI, W::ANI);
    c.add(PartyField::BillingField, d.BillingField, W::BillingField);
    c.add(PartyField::BillingType, d.BillingType, W::BillingType);
    c.add(PartyField::isModerator, role.code, W::isModerator);
    // Code and letter come from the same role, so the two fields can't disagree. The letter's own
    // length serves as its width.
    c.add(PartyField::gbModerator, role.letter, role.letter.size());
    c.add(PartyField::HostCtrlLevel, d.HostCtrlLevel, W::HostCtrlLevel);
    if (!c.changes().empty()) {
        row.write(c.changes());
        // Sorting may move the row here, yet the reference stays good: the row blocks hold
        // pointers, and only those move.
        stored(&row, PartyColumn::gbModerator, PartyColumn::PIN);
        // Comes after stored, which recounts the row, because this call reads the row's counted
        // mark.
        presentTextsChanged(row, c.changes());
    }
}

void PartyTable::applyState(Found found, const PartyState &s)
{
    const QString status = s.status(); // a bad code stops here
    if (!found) return;
    PartyRow &row = *found.m_row;
    RowChanges c(row);
    c.add(PartyField::Location, s.Location, W::Location);
    c.add(PartyField::ConnectState, s.ConnectState, W::ConnectState);
    c.add(PartyField::ConStatus, status, W::ConStatus);
    c.add(PartyField::DisconnectReason, s.DisconnectReason, W::DisconnectReason);
    c.add(PartyField::OperHelpReq, s.OperHelpReq, W::OperHelpReq);
    c.add(PartyField::UserDefined2, s.UserDefined2, W::UserDefined);
    c.add(PartyField::UserDefined3, s.UserDefined3, W::UserDefined);
    c.add(PartyField::UserDefined4, s.UserDefined4, W::UserDefined);
    c.add(PartyField::BeingVetted, s.BeingVetted, W::BeingVetted);
    c.add(PartyField::BridgeTime, s.BridgeTime, W::Time);
    c.add(PartyField::OperatorTime, s.OperatorTime, W::Time);
    c.add(PartyField::ConferenceTime, s.ConferenceTime, W::Time);
    c.add(PartyField::AGC, s.AGC, W::AGC);
    c.add(PartyField::DataConfId, s.DataConfId, W::DataConfId);
    if (!c.changes().empty()) {
        row.write(c.changes());
        // No presentTextsChanged here: none of the fields above is among those it looks for.
        stored(&row, PartyColumn::ConStatus, PartyColumn::ConStatus);
    }
}

void PartyTable::appendDigits(QStringView partyId, const QString &digits)
{
    const Found found = locate(partyId);
    if (!found) return;
    PartyRow *row = found.m_row;
    // The width limits the old and new keys together, not just the new ones.
    row->write(PartyField::DTMF, cut(row->dtmf().toString() + digits, W::DTMF));
    stored(row, PartyColumn::Count, PartyColumn::Count);
    // Asked for last, so the row is already at its sorted place when its position is announced.
    drawAttention(row);
}

void PartyTable::markBeingVetted(QStringView partyId)
{
    const Found found = locate(partyId);
    if (!found) return;
    PartyRow *row = found.m_row;
    // Written without comparing, so a repeated request draws attention again.
    row->write(PartyField::BeingVetted, u"1");
    stored(row, PartyColumn::Count, PartyColumn::Count);
    drawAttention(row);
}

// An absent text leaves its field alone, while a present but empty one clears it. Nothing is
// compared with the old text, so retyping the same name still counts as a change.
void PartyTable::writeTyped(Found found, const TypedTexts &texts)
{
    if (!found) return;
    PartyRow &row = *found.m_row;
    // Cut to the table's widths like every stored text.
    constexpr PartyField fields[] = {PartyField::PartyName,    PartyField::Phone,
                                     PartyField::UserDefined,  PartyField::UserDefined2,
                                     PartyField::UserDefined3, PartyField::UserDefined4};
    // Matched by index with fields and with the order of TypedTexts: a new entry goes at the same
    // place in all three.
    const int widths[] = {W::PartyName, W::Phone, W::UserDefined, W::UserDefined, W::UserDefined, W::UserDefined};
    static_assert(std::size(fields) == std::tuple_size_v<TypedTexts>);
    // Owns the cut texts that changes only views, so it must outlive both the write and the
    // listener call below.
    std::array<QString, std::size(fields)> values;
    std::array<PackedTexts::Change, std::size(fields)> changes;
    size_t count = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i]) continue;
        values[count] = Cp949::cutToWidth(*texts[i], widths[i]);
        changes[count] = {fields[i], values[count]};
        // Counts only the texts given, keeping changes without gaps: with just Phone and
        // UserDefined3 typed, entries 1 and 4 land in slots 0 and 1.
        ++count;
    }
    row.write({changes.data(), count});
    stored(&row);
    presentTextsChanged(row, {changes.data(), count});
}

void PartyTable::presentTextsChanged(const PartyRow &row, std::span<const PackedTexts::Change> changes)
{
    if (!row.counted || !m_presenceListener) return;
    for (const PackedTexts::Change &c : changes)
        if (c.field == PartyField::PartyName || c.field == PartyField::Phone || c.field == PartyField::UserDefined) {
            // One call is enough however many of the three fields changed, since the listener gets
            // the whole row.
            m_presenceListener(row, true);
            return;
        }
}
