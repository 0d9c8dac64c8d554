/*
 * Builds the creation request for one participant, trimming the six texts and passing the host
 * flag unchanged.
 */
#include "NewParty.h"

#include "base/TextUtil.h"
#include "wire/Requests.h"

Request NewParty::request(const QString &confId) const
{
    auto t = [](const QString &text) { return TextUtil::trimmed(text); };
    return Wire::Requests::createParty(confId, {t(name), t(phone), t(company), t(note1), t(note2), t(note3), host});
}
