#include "PartyEntry.h"

#include "codec/Cp949.h"
#include "codec/TextUtil.h"
#include "codec/WideText.h"
#include "entry/NewParty.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "startup/ConsoleValues.h"
#include "startup/RequestPath.h"

using Echo = RequestPath::Echo;
namespace W = PartyCodes::Width;

void PartyEntry::menuAddPartyClick()
{
    PartyForm form;
    form.hostShown = true;
    if (!m_asker.askForm(form)) return;
    const NewParty party{form.PartyName,         form.PartyPhone,        form.PartyUserDefined,
                         form.PartyUserDefined2, form.PartyUserDefined3, form.PartyUserDefined4,
                         form.isModerator};
    m_requests.send(Slot::Control, party.request(m_values.confId), Echo::Yes);
}

void PartyEntry::menuEditPartyClick()
{
    const PartyRow *shown = m_table.current();
    if (!shown) return; // an empty table has no one to edit
    // The dialog is modal and the conference keeps reporting while it is open: the
    // changes are judged against the details the operator was shown, and the row is
    // looked up again afterwards (it may have left or moved meanwhile).
    const PartyRow before = *shown;
    PartyForm form;
    form.nameReadOnly = before.gbModerator == QLatin1String("O");
    form.PartyName = before.PartyName;
    form.PartyPhone = before.Phone;
    form.PartyUserDefined = before.UserDefined;
    form.PartyUserDefined2 = before.UserDefined2;
    form.PartyUserDefined3 = before.UserDefined3;
    form.PartyUserDefined4 = before.UserDefined4;
    if (!m_asker.askForm(form)) return;
    if (form.nameReadOnly) form.PartyName = before.PartyName; // the operator line's name is not the dialog's to change

    sendChanges(before, form);
    // A participant in no room gets no state message that would show the new details.
    PartyRow *row = findAgain(shown, before.PartyId);
    if (row && row->Location == QLatin1String("0")) writeUnplaced(*row, form);
}

void PartyEntry::sendChanges(const PartyRow &before, const PartyForm &form)
{
    // An empty text is never a change; the stored name and ANI are compared as they
    // are, the four descriptive texts trimmed.
    struct Detail
    {
        const char *attribute;
        QString typed;
        QString stored;
        Echo echo;
    };
    const Detail details[] = {
        {"PartyName", TextUtil::trimmed(form.PartyName), before.PartyName, Echo::Yes},
        {"PartyPhone", TextUtil::trimmed(form.PartyPhone), before.ANI, Echo::No},
        {"PartyUserDefined", TextUtil::trimmed(form.PartyUserDefined), TextUtil::trimmed(before.UserDefined), Echo::Yes},
        {"PartyUserDefined2", TextUtil::trimmed(form.PartyUserDefined2), TextUtil::trimmed(before.UserDefined2), Echo::No},
        {"PartyUserDefined3", TextUtil::trimmed(form.PartyUserDefined3), TextUtil::trimmed(before.UserDefined3), Echo::No},
        {"PartyUserDefined4", TextUtil::trimmed(form.PartyUserDefined4), TextUtil::trimmed(before.UserDefined4), Echo::No},
    };
    for (const Detail &d : details) {
        if (d.typed.isEmpty() || d.typed == d.stored) continue;
        const bool phone = qstrcmp(d.attribute, "PartyPhone") == 0;
        // The number shown is the calling number after the phone rule: left as it was,
        // it is no change, or OK alone would rewrite the participant's number.
        if (phone && d.typed == TextUtil::trimmed(before.Phone)) continue;
        QString value = d.typed;
        // The bridge dials a number through the line it came in on.
        if (phone && !before.DNIS.isEmpty()) value = before.DNIS + QLatin1Char('-') + d.typed;
        m_requests.send(Slot::Control,
                        Request("ACC.P.A.ALTER").arg(before.PartyId).arg(d.attribute).arg(WideText::wk_SetUnicode(value)),
                        d.echo);
    }
}

PartyRow *PartyEntry::findAgain(const PartyRow *shown, const QString &partyId)
{
    // The same row when it is still in the table (it may share its id with another),
    // else the first row with its id; nullptr when the participant has left.
    for (qsizetype pos = 0; pos < m_table.size(); ++pos) {
        const PartyRow &row = m_table.at(pos);
        if (&row == shown && row.PartyId == partyId) return const_cast<PartyRow *>(&row); // the table owns it mutable
    }
    return m_table.find(partyId);
}

void PartyEntry::writeUnplaced(PartyRow &row, const PartyForm &form)
{
    // As typed, empty texts included; cut to the table's widths like every stored text.
    row.PartyName = Cp949::cutToWidth(form.PartyName, W::PartyName);
    row.Phone = Cp949::cutToWidth(form.PartyPhone, W::Phone);
    row.UserDefined = Cp949::cutToWidth(form.PartyUserDefined, W::UserDefined);
    row.UserDefined2 = Cp949::cutToWidth(form.PartyUserDefined2, W::UserDefined);
    row.UserDefined3 = Cp949::cutToWidth(form.PartyUserDefined3, W::UserDefined);
    row.UserDefined4 = Cp949::cutToWidth(form.PartyUserDefined4, W::UserDefined);
    m_table.stored(&row);
}
