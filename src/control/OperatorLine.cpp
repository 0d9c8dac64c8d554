#include "OperatorLine.h"

#include "base/TextUtil.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "startup/BridgeReadiness.h"
#include "startup/ConsoleValues.h"
#include "startup/Dialogs.h"
#include "startup/RequestPath.h"
#include "startup/Settings.h"
#include "wire/Requests.h"

using Echo = RequestPath::Echo;

void OperatorLine::setTag(int tag)
{
    if (tag == m_tag) return;
    m_tag = tag;
    emit opLineChanged(tag);
}

void OperatorLine::toggleOperatorLine(const QString &opPhoneText)
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // A pasted phone with line breaks would add lines to the settings file: refused
    // before anything is written or sent.
    const QString refusal = m_tag == 0 ? Settings::phoneRefusal(opPhoneText) : QString();
    if (!refusal.isEmpty()) {
        m_dialogs.error(refusal);
        return;
    }
    // The phone is kept for the next start; a file that cannot take it is told, and
    // the line goes up (or down) all the same.
    const QString notKept = m_settings.setOpPhone(opPhoneText);
    if (!notKept.isEmpty()) m_dialogs.error(notKept);
    if (m_tag == 0) {
        m_requests.send(Slot::Control,
                        Wire::Requests::createOperatorLine(m_values.confId, PartyCodes::kOperatorLineName,
                                                           TextUtil::trimmed(opPhoneText)),
                        Echo::Yes);
        setTag(1);
        return;
    }
    setTag(0);
    // "라인끊기" takes down the host's own line, wherever the cursor is; without an
    // operator line in the conference there is nothing to hang up.
    const QString lineId = m_operators.operatorLineId();
    if (lineId.isEmpty()) return;
    m_requests.send(Slot::Control, Wire::Requests::operatorTalkEnd(), Echo::Yes);
    m_requests.send(Slot::Control, Wire::Requests::hangUpParty(lineId), Echo::Yes);
}

void OperatorLine::joinOperatorLine()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    connectOperatorLine(m_operators.selectOperatorLine());
}

void OperatorLine::connectOperatorLine(const QString &partyId)
{
    m_requests.send(Slot::Control, Wire::Requests::associateOperator(m_values.confId), Echo::Yes);
    m_requests.send(Slot::Control, Wire::Requests::operatorAttach(partyId), Echo::Yes);
}

void OperatorLine::operatorLineToRoom()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const QString id = m_operators.selectOperatorLine();
    if (id.isEmpty()) return;
    const PartyRow *row = m_table.current();
    if (row && row->location() == QLatin1String("1")) {
        m_dialogs.error(QStringLiteral("현재 회의실에 참석중 입니다."));
        return;
    }
    m_requests.send(Slot::Control, Wire::Requests::moveParties("1", {id}), Echo::Yes);
}
