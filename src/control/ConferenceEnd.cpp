#include "ConferenceEnd.h"

#include "base/ConsoleError.h"
#include "control/CallControl.h"
#include "monitor/ConferenceHeader.h"
#include "monitor/PartyTable.h"
#include "startup/BridgeReadiness.h"
#include "startup/ConsoleValues.h"
#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"
#include "startup/RequestPath.h"
#include "wire/Requests.h"

QString ConferenceEnd::conferenceEnded()
{
    if (!m_saveReport) return {};
    try {
        return QStringLiteral("\r\r회의 보고서를 저장했습니다.\r") + m_saveReport();
    } catch (const ConsoleError &e) {
        // The console closes all the same: the box says what became of the report.
        return QStringLiteral("\r\r회의 보고서를 저장하지 못했습니다.\r") + e.message();
    }
}

void ConferenceEnd::endConference()
{
    if (m_header.confName().isEmpty()) { // no conference view was ever received
        m_lifecycle.requestClose();
        return;
    }
    // While the link is down or a fresh list is still arriving the table may be empty
    // only because it is being rebuilt: "no participants" must not end a live conference.
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    if (m_table.isEmpty()) {
        // The bridge removes the conference and its Wire::Command::ConferenceRemoved closes the console.
        m_requests.send(Slot::Control, Wire::Requests::endConference(m_values.confId),
                        RequestPath::Echo::No);
        return;
    }
    if (m_dialogs.ask(QStringLiteral("회의를 종료하시겠습니까? 현재 연결된 사용자들도 같이 종료됩니다.")))
        m_calls.hangUpEveryone();
}
