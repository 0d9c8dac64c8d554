#include "ConsoleError.h"

QString ConsoleError::caption() const
{
    switch (m_kind) {
    case Kind::Database: return QStringLiteral("DB 에러");
    case Kind::Range: return QStringLiteral("계산 에러");
    case Kind::InOut: return QStringLiteral("입출력 에러");
    case Kind::Conversion: return QStringLiteral("변환 에러");
    case Kind::General: break;
    }
    return QStringLiteral("예기치 않은 에러");
}

QString ConsoleError::boxText() const
{
    switch (m_kind) {
    case Kind::Range:
        // A malformed envelope reads past its last field: say which, the fixed range text alone helps nobody.
        return QStringLiteral("범위를 초과했습습니다.") + (m_message.isEmpty() ? QString() : "\r" + m_message.left(255));
    default: return m_message.left(255);
    }
}
