#include "TalkSlot.h"

#include "startup/BridgeReadiness.h"
#include "startup/RequestPath.h"
#include "wire/Requests.h"

void TalkSlot::toggle()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs, Slot::ConfView)) return;
    // Built and checked before the mark flips: a refused request changes nothing.
    const QByteArray env = m_requests.envelope(Slot::ConfView, Wire::Requests::talkerUpdates(m_mark == 0));
    m_mark = m_mark == 0 ? 1 : 0;
    emit changed(m_mark);
    m_requests.sendEnvelope(env, RequestPath::Echo::Yes);
}
