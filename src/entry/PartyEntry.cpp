#include "PartyEntry.h"

#include "base/ConsoleError.h"
#include "base/TextUtil.h"
#include "entry/NewParty.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "startup/BridgeReadiness.h"
#include "startup/ConsoleValues.h"
#include "startup/RequestPath.h"
#include "wire/Requests.h"

using Echo = RequestPath::Echo;
namespace W = PartyCodes::Width;

void PartyEntry::addParticipant()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    PartyForm form;
    form.hostShown = true;
    const PartyForm empty = form;
    if (!m_asker.askForm(form)) return;
    // The link may have gone while the dialog was open.
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    refuseControls(form, empty);
    const NewParty party{form.PartyName,         form.PartyPhone,        form.PartyUserDefined,
                         form.PartyUserDefined2, form.PartyUserDefined3, form.PartyUserDefined4,
                         form.isModerator};
    m_requests.send(Slot::Control, party.request(m_values.confId), Echo::Yes);
}

void PartyEntry::editCurrentParticipant()
{
    const PartyRow *shown = m_table.current();
    if (!shown) return; // an empty table has no one to edit
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // The dialog is modal and the conference keeps reporting while it is open: the
    // changes are judged against the details the operator was shown, and the row is
    // looked up again afterwards (it may have left or moved meanwhile).
    const PartyRow before = *shown;
    PartyForm form;
    form.nameReadOnly = before.gbModerator() == QLatin1String("O");
    form.PartyName = before.partyName().toString();
    form.PartyPhone = before.phone().toString();
    form.PartyUserDefined = before.userDefined().toString();
    form.PartyUserDefined2 = before.userDefined2().toString();
    form.PartyUserDefined3 = before.userDefined3().toString();
    form.PartyUserDefined4 = before.userDefined4().toString();
    const PartyForm filled = form;
    if (!m_asker.askForm(form)) return;
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // The operator line's name is not the dialog's to change.
    if (form.nameReadOnly) form.PartyName = before.partyName().toString();
    refuseControls(form, filled);

    sendChanges(before, filled, form);
    // A participant in no room gets no state message that would show the new details.
    // The row is looked up again: it may have left, moved or been joined by another of its id.
    const PartyTable::Found row = m_table.locateShown(shown, before.partyId());
    if (row && row.row().location() == QLatin1String("0")) m_table.writeTyped(row, typedTexts(filled, form));
}

void PartyEntry::refuseControls(const PartyForm &form, const PartyForm &filled)
{
    // Nothing is sent nor written for a form the bridge could not take whole.
    const QString refusal = form.refusal(filled);
    if (!refusal.isEmpty()) throw ConsoleError::conversion(refusal);
}

void PartyEntry::sendChanges(const PartyRow &before, const PartyForm &filled, const PartyForm &form)
{
    // A text the operator left as it was filled in is no change, even where the
    // comparison below would see one (a stored name with a blank at its end). Of the
    // others, an empty text is never a change; the stored name and ANI are compared
    // as they are, the four descriptive texts trimmed.
    struct Detail
    {
        const char *attribute;
        QString typed;
        QString stored;
        Echo echo;
    };
    const Detail details[PartyForm::kTexts] = {
        {"PartyName", TextUtil::trimmed(form.PartyName), before.partyName().toString(), Echo::Yes},
        {"PartyPhone", TextUtil::trimmed(form.PartyPhone), before.ani().toString(), Echo::No},
        {"PartyUserDefined", TextUtil::trimmed(form.PartyUserDefined),
         TextUtil::trimmed(before.userDefined().toString()), Echo::Yes},
        {"PartyUserDefined2", TextUtil::trimmed(form.PartyUserDefined2),
         TextUtil::trimmed(before.userDefined2().toString()), Echo::No},
        {"PartyUserDefined3", TextUtil::trimmed(form.PartyUserDefined3),
         TextUtil::trimmed(before.userDefined3().toString()), Echo::No},
        {"PartyUserDefined4", TextUtil::trimmed(form.PartyUserDefined4),
         TextUtil::trimmed(before.userDefined4().toString()), Echo::No},
    };
    for (int i = 0; i < PartyForm::kTexts; ++i) {
        const Detail &d = details[i];
        if (!form.edited(i, filled) || d.typed.isEmpty() || d.typed == d.stored) continue;
        const bool phone = qstrcmp(d.attribute, "PartyPhone") == 0;
        // The number shown is the calling number after the phone rule: left as it was,
        // it is no change, or OK alone would rewrite the participant's number.
        if (phone && d.typed == TextUtil::trimmed(before.phone().toString())) continue;
        QString value = d.typed;
        // The bridge dials a number through the line it came in on.
        if (phone && !before.dnis().isEmpty()) value = before.dnis().toString() + QLatin1Char('-') + d.typed;
        m_requests.send(Slot::Control,
                        Wire::Requests::alterParty(before.partyId().toString(), d.attribute, value),
                        d.echo);
    }
}

TypedTexts PartyEntry::typedTexts(const PartyForm &filled, const PartyForm &form)
{
    // The edited texts as typed, empty ones included; a text left alone keeps what
    // the row holds now.
    TypedTexts texts;
    for (int i = 0; i < PartyForm::kTexts; ++i)
        if (form.edited(i, filled)) texts[size_t(i)] = form.text(i);
    return texts;
}
