#include "CallControl.h"

#include "control/Batch.h"
#include "link/FrameCodec.h"
#include "startup/ConfSession.h"
#include "startup/Dialogs.h"

using Echo = RequestPath::Echo;

void CallControl::mnConnPartyClick()
{
    m_session.requests().send(Slot::Control, Request("ACC.P.CONNECT").arg(Batch::currentId(m_session)), Echo::Yes);
}

void CallControl::mnMovePartyClick()
{
    const PartyRow *row = m_session.tbParty.current();
    if (row && row->Location == QLatin1String("1")) {
        m_session.dialogs().error(QStringLiteral("현재 회의실에 참석중 입니다."));
        return;
    }
    m_session.requests().send(Slot::Control, Batch::move("1", {Batch::currentId(m_session)}), Echo::Yes);
}

void CallControl::menuDisconnPartyClick()
{
    if (!m_session.dialogs().ask(QStringLiteral("정말로 종료하시겠습니까?"))) return;
    m_session.requests().send(Slot::Control, Request("ACC.P.DESTROY").arg(Batch::currentId(m_session)).arg("1"),
                              Echo::Yes);
}

void CallControl::menuDisconnAllClick()
{
    if (!m_session.dialogs().ask(QStringLiteral("모든연결이 끊어지고 회의가 종료됩니다!!\r전체연결을 종료하시겠습니까?")))
        return;
    RequestPath &req = m_session.requests();
    PartyTable &t = m_session.tbParty;
    // Every row, the operator line's too, one request each with its own sequence
    // number, all in one write; the link sends the whole buffer in order.
    QByteArray frames;
    for (qsizetype i = 0; i < t.size(); ++i)
        frames += FrameCodec::wk_SetPacket(
            req.envelope(Slot::Control, Request("ACC.P.DESTROY").arg(t.at(i).PartyId).arg("1")));
    if (!frames.isEmpty()) req.sendFrames(frames);
    if (!t.isEmpty()) t.setCurrentPos(t.size() - 1); // the cursor is left on the last row
}

void CallControl::mnBlastDialAllClick()
{
    m_session.requests().send(Slot::Control, Request("ACC.P.Blast"), Echo::No);
}

void CallControl::mnBlastDialGroupClick()
{
    const QStringList ids = m_session.tbParty.selectedIds();
    if (ids.isEmpty()) {
        m_session.dialogs().error(QStringLiteral("먼저 전화연결할 참석자를 선택하세요!!"));
        return;
    }
    m_session.requests().send(Slot::Control, Batch::append(Request("ACC.P.Blast"), ids), Echo::Yes);
}
