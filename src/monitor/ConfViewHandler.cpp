#include "ConfViewHandler.h"

#include "base/TextUtil.h"
#include "monitor/ConferenceHeader.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "monitor/PartyUpdates.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"
#include "wire/Commands.h"
#include "wire/ConfViewMessages.h"
#include "wire/FieldList.h"

#include <QStringList>

void ConfViewHandler::registerWith(Router &router)
{
    using namespace Wire::Command;
    auto on = [this, &router](const char *command, void (ConfViewHandler::*handle)(const FieldList &)) {
        router.registerCommand(command,
                               [this, handle](QByteArrayView, const FieldList &f) { (this->*handle)(f); });
    };
    on(ParticipantAttributes, &ConfViewHandler::participantAttributes);
    on(Talkers, &ConfViewHandler::talkers);
    on(ConfViewKey, &ConfViewHandler::channelKey);
    on(ConferenceAttributes, &ConfViewHandler::conferenceAttributes);
    on(ParticipantList, &ConfViewHandler::participantList);
    on(ParticipantAdded, &ConfViewHandler::participantJoined);
    on(ParticipantRemoved, &ConfViewHandler::participantLeft);
    on(ParticipantDigits, &ConfViewHandler::participantDigits);
    on(ParticipantVetAlert, &ConfViewHandler::participantVetted);
    on(OperatorList, &ConfViewHandler::operatorList);
    on(OperatorAdded, &ConfViewHandler::operatorAdded);
    // The record keeps the last operator heard of, even one who has left; the chat,
    // and whatever else of the family nobody registered, changes nothing here.
    router.registerFamily(Wire::Family::ConfView, [](QByteArrayView, const FieldList &) {});
}

void ConfViewHandler::channelKey(const FieldList &f)
{
    m_requests.setChannelKey(Slot::ConfView, f.trimmed(0));
}

void ConfViewHandler::conferenceAttributes(const FieldList &f)
{
    const auto a = Wire::decodeConferenceAttributes(f);
    if (!a.ok()) throw *a.error;
    if (a->form != 1) return;
    m_header.setConference(a->name, a->size);
    if (m_startListener && a->startedAt.isValid()) m_startListener(a->startedAt);
}

void ConfViewHandler::participantJoined(const FieldList &f)
{
    const auto joined = Wire::decodeParticipantJoined(f);
    if (!joined.ok()) throw *joined.error;
    m_updates.addRow(joined->id, joined->name);
    for (const JoinListener &l : m_joinListeners)
        l(joined->id, joined->name);
}

void ConfViewHandler::participantLeft(const FieldList &f)
{
    const auto id = Wire::decodeParticipantId(f);
    if (!id.ok()) throw *id.error;
    m_updates.removeRow(*id);
}

void ConfViewHandler::participantDigits(const FieldList &f)
{
    const auto d = Wire::decodeParticipantDigits(f);
    if (!d.ok()) throw *d.error;
    m_table.appendDigits(d->id, d->digits);
}

void ConfViewHandler::participantVetted(const FieldList &f)
{
    const auto id = Wire::decodeParticipantId(f);
    if (!id.ok()) throw *id.error;
    m_table.markBeingVetted(*id);
}

void ConfViewHandler::participantList(const FieldList &f)
{
    const auto page = Wire::decodeParticipantListPage(f);
    if (!page->headerRead) throw *page.error;
    if (page->page == 1) m_table.clear();
    // A short page, or one with a bad entry, adds the entries read before it. Its
    // header was read, so it still counts as arrived: a list whose one page had a
    // bad entry would otherwise never be whole, and every command stay refused.
    if (page->count > 0) m_updates.addRows(page->ids, page->names);
    if (page->count > 0 && !m_picks.isEmpty()) m_table.restorePicks(m_picks, page->ids);
    if (m_pageListener) m_pageListener(page->page, page->pageCount);
    if (!page.ok()) throw *page.error;
}

void ConfViewHandler::participantAttributes(const FieldList &f)
{
    const auto decoded = Wire::decodeParticipantAttributes(f);
    if (!decoded.ok()) throw *decoded.error;
    const Wire::ParticipantAttributes &a = *decoded;
    // Fields stay as they arrived (views into the envelope) until the row compares them
    // with what it holds: the message that repeats a row allocates nothing.
    using T = IncomingText;
    IncomingText::Scratch idScratch;
    const QStringView id = T::cp949(a.id).view(idScratch);
    // The codes are checked first (a bad one stops the message whether or not the row
    // exists); the other fields matter only for a participant the table holds,
    // and the row found here is the one the update writes.
    // Every field is only a view until it is compared; a message that lacks some has
    // them empty, and is refused below once the row is known.
    if (a.details) {
        const PartyDetails d{.Initialized = T::cp949(a.initialized()),
                             .PartyName = T::wide(a.name()),
                             .Phone = T::wide(a.phone()),
                             .OperatorId = T::cp949(a.operatorId()),
                             .UserDefined = T::wide(a.userDefined()),
                             .PIN = T::cp949(a.pin()),
                             .DNIS = T::cp949(a.dnis()),
                             .ANI = T::cp949(a.ani()),
                             .BillingField = T::cp949(a.billingField()),
                             .BillingType = T::cp949(a.billingType()),
                             .isModerator = T::cp949(a.moderator()),
                             .HostCtrlLevel = T::cp949(a.hostControl())};
        const PartyTable::Found row = m_table.locate(id);
        if (a.rowFieldsMissing) {
            d.role();
            if (row) throw *a.rowFieldsMissing;
            return;
        }
        m_table.applyDetails(row, d); // checks the codes whether or not the row is there
    } else {
        const PartyState s{.Location = T::cp949(a.location()),
                           .ConnectState = T::cp949(a.connectState()),
                           .DisconnectReason = T::cp949(a.disconnectReason()),
                           .OperHelpReq = T::cp949(a.helpRequested()),
                           .UserDefined2 = T::wide(a.note2()),
                           .UserDefined3 = T::wide(a.note3()),
                           .UserDefined4 = T::wide(a.note4()),
                           .BeingVetted = T::cp949(a.vetted()),
                           .DataConfId = T::cp949(a.dataConfId())};
        const PartyTable::Found row = m_table.locate(id);
        if (a.rowFieldsMissing) {
            s.status();
            if (row) throw *a.rowFieldsMissing;
            return;
        }
        m_table.applyState(row, s); // checks the codes whether or not the row is there
    }
}

void ConfViewHandler::talkers(const FieldList &f)
{
    const Wire::TalkerPairs pairs(f);
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        // "1" marks a talker. No other bytes decode to it, so they are compared as they came.
        IncomingText::Scratch id;
        m_updates.updateTalker(IncomingText::cp949(pairs.id(k)).view(id), TextUtil::isChar(pairs.state(k), '1'));
    }
}

void ConfViewHandler::operatorList(const FieldList &f)
{
    // Operators read before a malformed record are kept; the location is shown nowhere.
    const auto page = Wire::decodeOperatorList(f);
    for (const Wire::OperatorEntry &op : page->entries)
        m_operators.noteOperator(op.id, op.name);
    if (!page.ok()) throw *page.error;
}

void ConfViewHandler::operatorAdded(const FieldList &f)
{
    const auto op = Wire::decodeOperatorAdded(f);
    if (!op.ok()) throw *op.error;
    m_operators.noteOperator(op->id, op->name);
}
