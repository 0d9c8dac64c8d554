#include "PartyForm.h"

#include "base/TextUtil.h"

const QString &PartyForm::text(int i) const
{
    switch (i) {
    case 0: return PartyName;
    case 1: return PartyPhone;
    case 2: return PartyUserDefined;
    case 3: return PartyUserDefined2;
    case 4: return PartyUserDefined3;
    default: return PartyUserDefined4;
    }
}

QString PartyForm::label(int i)
{
    switch (i) {
    case 0: return QStringLiteral("참석자명");
    case 1: return QStringLiteral("전화번호");
    case 2: return QStringLiteral("회사/부서명");
    case 3: return QStringLiteral("참고사항1");
    case 4: return QStringLiteral("참고사항2");
    default: return QStringLiteral("참고사항3");
    }
}

QString PartyForm::refusal(const PartyForm &shown) const
{
    // Blanks and control characters at either end are trimmed away before sending;
    // one inside the text would reach the bridge and every list that shows it.
    for (int i = 0; i < kTexts; ++i)
        if (edited(i, shown) && TextUtil::firstControl(TextUtil::trimmed(text(i))) >= 0)
            return label(i) + QStringLiteral("에 제어 문자는 사용할 수 없습니다.");
    return {};
}
