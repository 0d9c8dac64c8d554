#include "BridgeReadiness.h"

#include "startup/Dialogs.h"

QString BridgeReadiness::refusal() const
{
    if (m_relinking)
        return m_reconnects ? QStringLiteral("브리지와 다시 연결하는 중입니다. 연결된 뒤에 다시 하십시오.")
                            : QStringLiteral("브리지와 연결이 끊어졌습니다. 명령을 보낼 수 없습니다.");
    if (!linkUp()) return QStringLiteral("브리지와 연결하는 중입니다. 연결된 뒤에 다시 하십시오.");
    if (!m_listComplete) return QStringLiteral("참석자 목록을 받는 중입니다. 목록을 다 받은 뒤에 다시 하십시오.");
    return QString();
}

bool refusedWhileUnready(const BridgeReadiness *readiness, Dialogs &dialogs)
{
    if (!readiness) return false;
    const QString why = readiness->refusal();
    if (why.isEmpty()) return false;
    dialogs.error(why);
    return true;
}
