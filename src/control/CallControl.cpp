#include "CallControl.h"

#include "control/Batch.h"
#include "monitor/PartyTable.h"
#include "startup/BridgeReadiness.h"
#include "startup/Dialogs.h"
#include "startup/GroupSend.h"
#include "startup/RequestPath.h"
#include "wire/Requests.h"

using Echo = RequestPath::Echo;

void CallControl::dialCurrent()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const PartyRow *row = m_table.current();
    if (!row) return; // nobody picked: nothing to dial
    m_requests.send(Slot::Control, Wire::Requests::dialParty(row->partyId().toString()), Echo::Yes);
}

void CallControl::moveCurrentToRoom()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const PartyRow *row = m_table.current();
    if (!row) return;
    if (row->location() == QLatin1String("1")) {
        m_dialogs.error(QStringLiteral("현재 회의실에 참석중 입니다."));
        return;
    }
    m_requests.send(Slot::Control, Wire::Requests::moveParties("1", {row->partyId().toString()}), Echo::Yes);
}

void CallControl::hangUpCurrent()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const PartyRow *row = m_table.current();
    if (!row) return;
    // The question names whom it hangs up: the operator answers for that participant.
    const QString id = row->partyId().toString();
    const QString who =
        row->partyName().toString() +
        (row->phone().isEmpty() ? QString() : QStringLiteral(" (") + row->phone().toString() + ')');
    if (!m_dialogs.ask(QStringLiteral("정말로 종료하시겠습니까?\r") + who)) return;
    // The link may have gone while the question was open.
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    m_requests.send(Slot::Control, Wire::Requests::hangUpParty(id), Echo::Yes);
}

void CallControl::hangUpEveryone()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    if (!m_dialogs.ask(
            QStringLiteral("모든연결이 끊어지고 회의가 종료됩니다!!\r전체연결을 종료하시겠습니까?")))
        return;
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // Every row as the operator sees the table now, the operator line's too, one
    // request each with its own sequence number, in table order.
    m_groups.eachOf(QStringLiteral("전체연결종료"), Batch::allIds(m_table), &Wire::Requests::hangUpParty, Echo::No);
    if (!m_table.isEmpty()) m_table.setCurrentPos(m_table.size() - 1); // the cursor is left on the last row
}

void CallControl::dialAll()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    m_requests.send(Slot::Control, Wire::Requests::dialAll(), Echo::No);
}

void CallControl::dialTicked()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    TextArray ids = Batch::tickedIds(m_table);
    if (ids.isEmpty()) {
        m_dialogs.error(QStringLiteral("먼저 전화연결할 참석자를 선택하세요!!"));
        return;
    }
    const qsizetype n = ids.size();
    m_groups.batchOf(QStringLiteral("선택참석자 전화연결"), Wire::Requests::dialPartiesHead(n), std::move(ids), Echo::Yes);
}
