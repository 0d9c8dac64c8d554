#include "NewParty.h"

#include "codec/TextUtil.h"
#include "codec/WideText.h"

namespace {
QByteArray wide(const QString &text)
{
    return WideText::wk_SetUnicode(TextUtil::trimmed(text));
}
} // namespace

Request NewParty::request(const QString &confId) const
{
    return Request("ACC.P.CREATE")
        .arg(confId)
        .arg(wide(name))
        .arg(wide(phone))
        .arg(host ? "1" : "0")
        .arg("")
        .arg("")
        .arg("")
        .arg(wide(company))
        .arg(wide(note1))
        .arg(wide(note2))
        .arg(wide(note3));
}
