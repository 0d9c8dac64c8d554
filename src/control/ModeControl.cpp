#include "ModeControl.h"

#include "control/Batch.h"
#include "startup/ConfSession.h"
#include "startup/Dialogs.h"

using Echo = RequestPath::Echo;

void ModeControl::wk_ConfMute(const QString &mode, const QString &group)
{
    const QString ment = m_session.chkMent ? QStringLiteral("1") : QStringLiteral("0");
    const QStringList ids =
        group == QLatin1String("1") ? m_session.tbParty.selectedIds() : QStringList{Batch::currentId(m_session)};
    if (ids.isEmpty()) {
        m_session.dialogs().error(QStringLiteral("선택된 참석자가 없습니다."));
        return;
    }
    m_session.requests().send(Slot::Control, Batch::append(Request("ACC.P.MODE").arg(mode).arg(ment), ids),
                              Echo::Yes);
}

void ModeControl::menuMuteClick()
{
    m_session.requests().send(Slot::Control, Request("ACC.C.MUTE").arg("1"), Echo::Yes);
}

void ModeControl::menuUnmuteClick()
{
    m_session.requests().send(Slot::Control, Request("ACC.C.MUTE").arg("0"), Echo::Yes);
}

void ModeControl::N8Click()
{
    const PartyRow *row = m_session.tbParty.current();
    if (row && row->ConStatus == QStringLiteral("대기")) {
        m_session.dialogs().error(QStringLiteral("현재 음악모드 입니다."));
        return;
    }
    wk_SetMusic(Batch::currentId(m_session));
}

void ModeControl::menuModeConfClick()
{
    wk_SetConf(Batch::currentId(m_session));
}

void ModeControl::N11Click()
{
    for (const QString &id : Batch::liveIds(m_session)) wk_SetMusic(id);
}

void ModeControl::N12Click()
{
    const QStringList ids = Batch::liveIds(m_session);
    if (ids.isEmpty()) return;
    m_session.requests().send(Slot::Control, Batch::move("1", ids), Echo::Yes);
}

void ModeControl::wk_SetMusic(const QString &partyId)
{
    m_session.requests().send(Slot::Control, Batch::move("1026", {partyId}), Echo::Yes);
}

void ModeControl::wk_SetConf(const QString &partyId)
{
    m_session.requests().send(Slot::Control, Batch::move("1", {partyId}), Echo::Yes);
}
