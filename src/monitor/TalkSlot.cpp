#include "TalkSlot.h"

#include "startup/BridgeReadiness.h"
#include "startup/RequestPath.h"
#include "wire/Commands.h"

void TalkSlot::toggle()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const char *value = m_mark == 0 ? "1" : "0";
    // Built and checked before the mark flips: a refused request changes nothing.
    const QByteArray env = m_requests.envelope(
        Slot::ConfView, Request(Wire::Command::AlterSubscription).arg("TalkerUpdatesEnabled").arg(value));
    m_mark = m_mark == 0 ? 1 : 0;
    emit changed(m_mark);
    m_requests.sendEnvelope(env, RequestPath::Echo::Yes);
}
