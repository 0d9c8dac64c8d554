/*
 * Picks the one reason to show when several hold at once, and turns it into a refusal that a
 * command can act on.
 */
#include "BridgeReadiness.h"

#include "startup/Dialogs.h"

namespace {
QString channelName(int slot)
{
    switch (slot) {
    case Slot::Control: return QStringLiteral("제어 채널");
    case Slot::ConfView: return QStringLiteral("회의 화면 채널");
    default: return QStringLiteral("브리지 채널");
    }
}
} // namespace

// The order matters: after a loss the link may be up again while the list is still due, and
// m_relinking, cleared by listArrived, keeps the reconnection text until then. With no link probe
// set the link counts as down; with no key probe the key counts as present.
QString BridgeReadiness::refusal(int slot) const
{
    if (m_relinking)
        return m_reconnects ? QStringLiteral("브리지와 다시 연결하는 중입니다. 연결된 뒤에 다시 하십시오.")
                            : QStringLiteral("브리지와 연결이 끊어졌습니다. 명령을 보낼 수 없습니다.");
    if (!linkUp()) return QStringLiteral("브리지와 연결하는 중입니다. 연결된 뒤에 다시 하십시오.");
    if (!hasKey(slot))
        return QStringLiteral("브리지가 %1 로그인에 아직 답하지 않았습니다. 로그인된 뒤에 다시 하십시오.")
            .arg(channelName(slot));
    if (!m_listComplete) return QStringLiteral("참석자 목록을 받는 중입니다. 목록을 다 받은 뒤에 다시 하십시오.");
    return QString();
}

bool refusedWhileUnready(const BridgeReadiness *readiness, Dialogs &dialogs, int slot)
{
    if (!readiness) return false;
    const QString why = readiness->refusal(slot);
    if (why.isEmpty()) return false;
    dialogs.error(why);
    return true;
}
