#include "ConfViewHandler.h"

#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyUpdates.h"
#include "startup/ConfSession.h"
#include "codec/TextUtil.h"

#include <QStringList>

namespace {
} // namespace

void ConfViewHandler::ZEVACV_Work(QByteArrayView command, const FieldList &f)
{
    PartyUpdates &up = m_session.partyUpdates();
    if (command == "ACV.P.A") {
        participantAttributes(f);
    } else if (command == "ACV.P.TALKER") {
        talkers(f);
    } else if (command == "ACV.SA") {
        if (m_session.link()) m_session.link()->SetKey(Slot::ConfView, f.trimmed(0));
    } else if (command == "ACV.A") {
        conferenceAttributes(f);
    } else if (command == "ACV.PL") {
        participantList(f);
    } else if (command == "ACV.P.ADD") {
        const QString id = f.trimmed(3);
        up.wk_PartyAdd(id, f.wide(4));
        m_session.musicOnConnect(id);
    } else if (command == "ACV.P.DEL") {
        up.wk_PartyRemove(f.trimmed(3));
    } else if (command == "ACV.P.DTMF") {
        up.wk_PartyDTMF(f.trimmed(3), f.trimmed(4));
    } else if (command == "ACV.P.VET.ALERT") {
        up.wk_PartyVET(f.trimmed(3));
    } else if (command == "ACV.OL") {
        operatorList(f);
    } else if (command == "ACV.O.ADD") {
        m_session.operators().wk_OperAdd(f.trimmed(3), f.trimmed(4), f.trimmed(5));
    } else if (command == "ACV.O.DEL") {
        m_session.operators().wk_OperRemove(f.trimmed(3));
    }
    // "ACV.Q.A" (question queue), "ACV.V.A" (vote state), "ACV.CHAT" and anything
    // else are accepted here and change nothing in the participant view.
}

void ConfViewHandler::conferenceAttributes(const FieldList &f)
{
    if (f.trimmedInteger(3) != 1) return;
    const QString name = f.wide(4);
    const QString size = f.trimmed(12);
    m_session.setConfName(name);
    m_session.setConfSize(size);
    m_session.setQtyconf(QStringLiteral("0 / ") + size + QStringLiteral(" 명"));
}

void ConfViewHandler::participantList(const FieldList &f)
{
    const int page = f.integer(3);
    f.integer(4);
    if (page == 1) {
        m_session.tbParty.clear();
        m_session.wk_PartyQty();
    }
    const int n = f.integerOrZero(5);
    if (n <= 0) return;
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
        m_session.partyUpdates().wk_PartyAddMany(ids, names);
        throw;
    }
    m_session.partyUpdates().wk_PartyAddMany(ids, names);
}

void ConfViewHandler::participantAttributes(const FieldList &f)
{
    PartyUpdates &up = m_session.partyUpdates();
    const QString id = f.trimmed(3);
    // The codes are checked first (a bad one stops the message whether or not the row
    // exists); the other fields are decoded only for a participant the table holds.
    if (f.trimmedRaw(4) == "1") {
        PartyDetails d;
        d.PartyName = f.wide(6);
        d.isModerator = f.trimmed(15);
        PartyCodes::categoryLetter(d.PartyName == PartyCodes::kOperatorLineName ? QStringLiteral("2") : d.isModerator);
        if (!m_session.tbParty.find(id)) return;
        d.PartyId = id;
        d.Initialized = f.trimmed(5);
        d.Phone = f.wide(7);
        d.OperatorId = f.trimmed(8);
        d.UserDefined = f.wide(9);
        d.PIN = f.trimmed(10);
        d.DNIS = f.trimmed(11);
        d.ANI = f.trimmed(12);
        d.BillingField = f.trimmed(13);
        d.BillingType = f.trimmed(14);
        d.HostCtrlLevel = f.trimmed(16);
        up.wk_PartyUpdates1(d);
    } else {
        PartyState s;
        s.Location = f.trimmed(5);
        s.ConnectState = f.trimmed(6);
        PartyCodes::statusText(s.ConnectState, s.Location);
        if (!m_session.tbParty.find(id)) return;
        s.PartyId = id;
        s.DisconnectReason = f.trimmed(7);
        s.OperHelpReq = f.trimmed(8);
        s.UserDefined2 = f.wide(9);
        s.UserDefined3 = f.wide(10);
        s.UserDefined4 = f.wide(11);
        s.BeingVetted = f.trimmed(12);
        s.DataConfId = f.trimmed(13);
        up.wk_PartyUpdates2(s);
    }
}

void ConfViewHandler::talkers(const FieldList &f)
{
    const qsizetype pairs = (f.count() - 3) / 2;
    for (qsizetype k = 0; k < pairs; ++k)
        m_session.partyUpdates().wk_TalkUpdate(f.trimmed(3 + 2 * k), f.trimmed(4 + 2 * k));
}

void ConfViewHandler::operatorList(const FieldList &f)
{
    const int page = f.integer(3);
    f.integer(4);
    if (page == 1) m_session.operators().tbOp.clear();
    const int n = f.integerOrZero(5);
    for (int k = 0; k < n; ++k) {
        const qsizetype at = 6 + 3 * qsizetype(k);
        const QString id = f.trimmed(at), name = f.wide(at + 1), location = f.trimmed(at + 2);
        m_session.operators().wk_OperAdd(id, name, location);
    }
}
