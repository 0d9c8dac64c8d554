#include "OperatorLine.h"

#include "control/Batch.h"
#include "codec/WideText.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "startup/ConfSession.h"
#include "startup/Dialogs.h"
#include "startup/Settings.h"
#include "codec/TextUtil.h"

using Echo = RequestPath::Echo;

void OperatorLine::bt_opClick(const QString &opPhoneText)
{
    m_session.settings().setOpPhone(opPhoneText);
    RequestPath &req = m_session.requests();
    if (m_session.opLineTag() == 0) {
        req.send(Slot::Control,
                 Request("ACC.P.CREATE")
                     .arg(m_session.confId)
                     .arg(WideText::wk_SetUnicode(PartyCodes::kOperatorLineName))
                     .arg(WideText::wk_SetUnicode(TextUtil::trimmed(opPhoneText)))
                     .arg("1")
                     .arg("0")
                     .arg("")
                     .arg("")
                     .arg("")
                     .arg("")
                     .arg("")
                     .arg(WideText::wk_SetUnicode(QStringLiteral("OP"))),
                 Echo::Yes);
        m_session.setOpLineTag(1);
    } else {
        req.send(Slot::Control, Request("ACC.O.TA"), Echo::Yes);
        m_session.setOpLineTag(0);
        // The grid's current row at the moment of the press; the operator-join and
        // operator-to-room commands leave the cursor on the operator line's row.
        req.send(Slot::Control, Request("ACC.P.DESTROY").arg(Batch::currentId(m_session)).arg("1"), Echo::Yes);
    }
}

void OperatorLine::mnOpJoinClick()
{
    wk_OpConn(m_session.operators().wk_FindOpid());
}

void OperatorLine::wk_OpConn(const QString &partyId)
{
    RequestPath &req = m_session.requests();
    req.send(Slot::Control, Request("ACC.C.ASSOC").arg(m_session.confId), Echo::Yes);
    req.send(Slot::Control, Request("ACC.O.AA").arg(partyId).arg("0"), Echo::Yes);
}

void OperatorLine::N9Click()
{
    const QString id = m_session.operators().wk_FindOpid();
    if (id.isEmpty()) return;
    const PartyRow *row = m_session.tbParty.current();
    if (row && row->Location == QLatin1String("1")) {
        m_session.dialogs().error(QStringLiteral("현재 회의실에 참석중 입니다."));
        return;
    }
    m_session.requests().send(Slot::Control, Batch::move("1", {id}), Echo::Yes);
}
