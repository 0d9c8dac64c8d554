#include "PartyUpdates.h"

#include "base/Cp949.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "monitor/ShortTexts.h"

namespace W = PartyCodes::Width;

namespace {
QString cut(const QString &text, int width)
{
    return ShortTexts::shared(Cp949::cutToWidth(text, width));
}

PartyTexts newRow(const QString &partyId, const QString &name)
{
    PartyTexts r;
    r.PartyId = cut(partyId, W::PartyId);
    r.PartyName = cut(name, W::PartyName);
    r.gbModerator = QStringLiteral("A");
    r.isModerator = QStringLiteral("2");
    return r;
}
} // namespace

void PartyUpdates::addRow(const QString &partyId, const QString &name)
{
    addRows({partyId}, {name});
}

void PartyUpdates::addRows(const QStringList &ids, const QStringList &names)
{
    std::vector<PartyTexts> rows;
    rows.reserve(size_t(ids.size()));
    for (qsizetype i = 0; i < ids.size(); ++i) rows.push_back(newRow(ids[i], names.value(i)));
    m_table.append(rows);
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (names.value(i) == PartyCodes::kOperatorLineName)
            m_operators.noteOperator(ids[i], names[i]); // the operator line has joined
}

void PartyUpdates::removeRow(const QString &partyId)
{
    m_table.remove(partyId);
    m_operators.partyRemoved(partyId);
}

void PartyUpdates::updateTalker(QStringView partyId, bool talking)
{
    m_table.setTalker(partyId, talking);
}
