/*
 * Keeps the roster twice, as owning pointers in order of arrival and as an index by id, and add
 * and remove must change both together.
 */
#include "model/Conference.h"

#include "base/TextUtil.h"

#include <algorithm>

namespace sim {

Conference::Conference(QString id, QString name, QString key, QString passcode)
    : m_id(std::move(id)), m_name(std::move(name)), m_key(std::move(key)),
      m_passcode(normalPasscode(passcode))
{
}

Participant *Conference::find(const QString &partyId)
{
    return m_byId.value(partyId, nullptr);
}

// The id must be set and new to the roster, as the index holds one entry per id.
Participant &Conference::add(Participant p)
{
    m_roster.push_back(std::make_unique<Participant>(std::move(p)));
    Participant &added = *m_roster.back();
    m_byId.insert(added.id, &added);
    return added;
}

bool Conference::remove(const QString &partyId)
{
    auto it = std::find_if(m_roster.begin(), m_roster.end(),
                           [&](const auto &p) { return p->id == partyId; });
    if (it == m_roster.end()) return false;
    m_byId.remove(partyId);
    talkers.removeAll(partyId);
    // Erasing destroys the participant, so it comes after the last use of partyId, which may live
    // in it.
    m_roster.erase(it);
    return true;
}

void Conference::removeOperator(const QString &id)
{
    operators.removeIf([&](const OperatorEntry &op) { return op.id == id; });
}

// "12" becomes "000012" and then "0012"; "123456" becomes "3456".
QString Conference::normalPasscode(const QString &passcode)
{
    return TextUtil::rightOf(QStringLiteral("0000") + TextUtil::trimmed(passcode), 4);
}

} // namespace sim
