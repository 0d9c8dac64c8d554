#include "NewParty.h"

#include "base/TextUtil.h"
#include "wire/Commands.h"

Request NewParty::request(const QString &confId) const
{
    auto t = [](const QString &text) { return TextUtil::trimmed(text); };
    return Request(Wire::Command::CreateParty)
        .arg(confId)
        .wide(t(name))
        .wide(t(phone))
        .arg(host ? "1" : "0")
        .arg("")
        .arg("")
        .arg("")
        .wide(t(company))
        .wide(t(note1))
        .wide(t(note2))
        .wide(t(note3));
}
