#include "ConfViewHandler.h"

#include "monitor/ConferenceHeader.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "monitor/PartyUpdates.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"
#include "wire/Commands.h"
#include "wire/FieldList.h"

#include <QStringList>

void ConfViewHandler::registerWith(Router &router)
{
    router.registerFamily(Wire::Family::ConfView,
                          [this](QByteArrayView command, const FieldList &f) { handleMessage(command, f); });
}

void ConfViewHandler::registerMessage(QByteArray command, MessageHandler handler)
{
    m_registered.push_back({std::move(command), std::move(handler)});
}

bool ConfViewHandler::dispatchRegistered(QByteArrayView command, const FieldList &f)
{
    for (const Registered &r : m_registered) {
        if (r.command != command) continue;
        r.handler(f);
        return true;
    }
    return false;
}

void ConfViewHandler::handleMessage(QByteArrayView command, const FieldList &f)
{
    if (command == Wire::Command::ParticipantAttributes) {
        participantAttributes(f);
    } else if (command == Wire::Command::Talkers) {
        talkers(f);
    } else if (command == Wire::Command::ConfViewKey) {
        m_requests.setChannelKey(Slot::ConfView, f.trimmed(0));
    } else if (command == Wire::Command::ConferenceAttributes) {
        conferenceAttributes(f);
    } else if (command == Wire::Command::ParticipantList) {
        participantList(f);
    } else if (command == Wire::Command::ParticipantAdded) {
        participantJoined(f);
    } else if (command == Wire::Command::ParticipantRemoved) {
        m_updates.removeRow(f.trimmed(3));
    } else if (command == Wire::Command::ParticipantDigits) {
        m_table.appendDigits(f.trimmed(3), f.trimmed(4));
    } else if (command == Wire::Command::ParticipantVetAlert) {
        m_table.markBeingVetted(f.trimmed(3));
    } else if (command == Wire::Command::OperatorList) {
        operatorList(f);
    } else if (command == Wire::Command::OperatorAdded) {
        f.raw(5); // the location is shown nowhere, but an addition that cannot reach it is refused
        m_operators.noteOperator(f.trimmed(3), f.trimmed(4));
    } else if (command == Wire::Command::OperatorRemoved) {
        // The record keeps the last operator heard of, even one who has left.
    } else {
        // The question queue, the vote state and whatever else a subsystem
        // registered; "ACV.CHAT" and unknown messages change nothing here.
        dispatchRegistered(command, f);
    }
}

void ConfViewHandler::conferenceAttributes(const FieldList &f)
{
    if (f.trimmedInteger(3) != 1) return;
    m_header.setConference(f.wide(4), f.trimmed(12));
}

void ConfViewHandler::participantJoined(const FieldList &f)
{
    const QString id = f.trimmed(3);
    const QString name = f.wide(4);
    m_updates.addRow(id, name);
    for (const JoinListener &l : m_joinListeners) l(id, name);
}

void ConfViewHandler::participantList(const FieldList &f)
{
    const int page = f.integer(3);
    const int pageCount = f.integer(4);
    if (page == 1) m_table.clear();
    const int n = f.integerOrZero(5);
    if (n <= 0) {
        if (m_pageListener) m_pageListener(page, pageCount);
        return;
    }
    // Entries are read before any is added, so a short page adds the entries it has
    // and then reports the missing field. The count never sizes anything.
    QStringList ids, names;
    try {
        for (int k = 0; k < n; ++k) {
            const qsizetype at = 6 + 2 * qsizetype(k);
            QString id = f.trimmed(at);
            QString name = f.wide(at + 1);
            ids << id;
            names << name;
        }
    } catch (...) {
        m_updates.addRows(ids, names);
        throw;
    }
    m_updates.addRows(ids, names);
    if (!m_picks.isEmpty()) m_table.restorePicks(m_picks, ids);
    if (m_pageListener) m_pageListener(page, pageCount);
}

void ConfViewHandler::participantAttributes(const FieldList &f)
{
    // Fields stay as they arrived (views into the envelope) until the row compares them
    // with what it holds: the message that repeats a row allocates nothing.
    auto cp949 = [&f](qsizetype i) { return IncomingText::cp949(f.trimmedRaw(i)); };
    auto wide = [&f](qsizetype i) { return IncomingText::wide(f.trimmedRaw(i)); };
    IncomingText::Scratch idScratch;
    const QStringView id = cp949(3).view(idScratch);
    // The codes are checked first (a bad one stops the message whether or not the row
    // exists); the other fields are read only for a participant the table holds,
    // and the row found here is the one the update writes.
    if (f.trimmedRaw(4) == "1") {
        PartyDetails d;
        d.PartyName = wide(6);
        d.isModerator = cp949(15);
        IncomingText::Scratch nameScratch;
        PartyCodes::categoryLetter(PartyCodes::roleCode(d.PartyName.view(nameScratch), d.isModerator.text()));
        const PartyTable::Found row = m_table.locate(id);
        if (!row) return;
        d.Initialized = cp949(5);
        d.Phone = wide(7);
        d.OperatorId = cp949(8);
        d.UserDefined = wide(9);
        d.PIN = cp949(10);
        d.DNIS = cp949(11);
        d.ANI = cp949(12);
        d.BillingField = cp949(13);
        d.BillingType = cp949(14);
        d.HostCtrlLevel = cp949(16);
        m_table.applyDetails(row, d);
    } else {
        PartyState s;
        s.Location = cp949(5);
        s.ConnectState = cp949(6);
        PartyCodes::statusText(s.ConnectState.text(), s.Location.text());
        const PartyTable::Found row = m_table.locate(id);
        if (!row) return;
        s.DisconnectReason = cp949(7);
        s.OperHelpReq = cp949(8);
        s.UserDefined2 = wide(9);
        s.UserDefined3 = wide(10);
        s.UserDefined4 = wide(11);
        s.BeingVetted = cp949(12);
        s.DataConfId = cp949(13);
        m_table.applyState(row, s);
    }
}

void ConfViewHandler::talkers(const FieldList &f)
{
    const qsizetype pairs = (f.count() - 3) / 2;
    for (qsizetype k = 0; k < pairs; ++k) {
        IncomingText::Scratch id, state;
        m_updates.updateTalker(IncomingText::cp949(f.trimmedRaw(3 + 2 * k)).view(id),
                                IncomingText::cp949(f.trimmedRaw(4 + 2 * k)).view(state));
    }
}

void ConfViewHandler::operatorList(const FieldList &f)
{
    f.integer(3); // page number and page count: a page without them is refused
    f.integer(4);
    const int n = f.integerOrZero(5);
    for (int k = 0; k < n; ++k) {
        const qsizetype at = 6 + 3 * qsizetype(k);
        const QString id = f.trimmed(at), name = f.wide(at + 1);
        f.raw(at + 2); // the location is shown nowhere, but a record that cannot reach it is refused
        m_operators.noteOperator(id, name);
    }
}
