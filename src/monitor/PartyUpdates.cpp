#include "PartyUpdates.h"

#include "base/Cp949.h"
#include "monitor/Operators.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"

namespace W = PartyCodes::Width;

void PartyUpdates::addRow(const QString &partyId, const QString &name)
{
    addRows({partyId}, {name});
}

void PartyUpdates::addRows(const QStringList &ids, const QStringList &names)
{
    // Each row starts with its id and name, cut to their widths, as a guest. The texts
    // are read where they stand, straight into each row's block.
    const qsizetype n = ids.size();
    const auto count = size_t(n);
    std::vector<std::array<PackedTexts::Change, 4>> texts(count);
    std::vector<PartyTable::NewRow> rows(count);
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView id = ids[i], name = i < names.size() ? QStringView(names[i]) : QStringView();
        texts[size_t(i)] = {{{PartyField::PartyId, id.first(Cp949::fittingLength(id, W::PartyId))},
                             {PartyField::PartyName, name.first(Cp949::fittingLength(name, W::PartyName))},
                             {PartyField::gbModerator, u"A"},
                             {PartyField::isModerator, u"2"}}};
        rows[size_t(i)] = texts[size_t(i)];
    }
    m_table.append(rows);
    for (qsizetype i = 0; i < n; ++i)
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
