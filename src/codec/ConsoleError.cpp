/*
 * Maps an error's kind to the Korean title and text of its message box. Both functions switch on
 * m_kind alone; m_message reaches the box only for kinds that have no complete fixed text.
 */
#include "ConsoleError.h"

QString ConsoleError::caption() const
{
    switch (m_kind) {
    case Kind::Database: return QStringLiteral("DB 에러");
    case Kind::DivByZero:
    case Kind::Range:
    case Kind::Overflow: return QStringLiteral("계산 에러");
    case Kind::InOut: return QStringLiteral("입출력 에러");
    case Kind::InvalidCast: return QStringLiteral(" 에러");
    case Kind::Conversion: return QStringLiteral("변환 에러");
    case Kind::OutOfMemory: return QStringLiteral("히프 에러");
    // General shares the title after the switch, which also catches a kind not listed here.
    case Kind::General: break;
    }
    return QStringLiteral("예기치 않은 에러");
}

QString ConsoleError::boxText() const
{
    switch (m_kind) {
    case Kind::DivByZero: return QStringLiteral("0으로 나눌 수 없습니다.");
    case Kind::Overflow: return QStringLiteral("오브플로우가 발생했습니다.");
    case Kind::OutOfMemory: return QStringLiteral("메모리가 부족합니다.");
    case Kind::InvalidCast: return QStringLiteral("타입캐스트에서 에러가 발생했습니다.");
    case Kind::Range:
        // A malformed envelope reads past its last field: say which, the fixed range text alone helps nobody.
        return QStringLiteral("범위를 초과했습습니다.") + (m_message.isEmpty() ? QString() : "\r" + m_message.left(255));
    // Database, InOut, Conversion and General show their own message, cut to 255 characters.
    default: return m_message.left(255);
    }
}
