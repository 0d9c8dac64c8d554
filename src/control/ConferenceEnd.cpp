#include "ConferenceEnd.h"

#include "control/CallControl.h"
#include "startup/ConfSession.h"
#include "startup/Dialogs.h"

void ConferenceEnd::bt_endClick()
{
    if (m_session.confName().isEmpty()) { // no conference view was ever received
        m_session.requestClose();
        return;
    }
    if (m_session.tbParty.isEmpty()) {
        // The bridge removes the conference and its "BV.B.AC.DEL" closes the console.
        m_session.requests().send(Slot::Control, Request("ACC.C.DESTROY").arg(m_session.confId).arg("1"),
                                  RequestPath::Echo::No);
        return;
    }
    if (m_session.dialogs().ask(QStringLiteral("회의를 종료하시겠습니까? 현재 연결된 사용자들도 같이 종료됩니다.")))
        CallControl(m_session).menuDisconnAllClick();
}
