#include "PartyFilterModel.h"

#include "monitor/PartyTable.h"

PartyFilterModel::PartyFilterModel(const PartyTable &table, QObject *parent)
    : QSortFilterProxyModel(parent), m_table(table)
{
    // Rows are re-checked when they change (a participant starts to talk) but never
    // sorted here: the table keeps its own order.
    setDynamicSortFilter(true);
}

void PartyFilterModel::setFilter(const PartyFilter &filter)
{
    // One reset, not one signal per range of rows that comes or goes: a keystroke on a
    // large conference would otherwise send thousands, each walking the grid's header.
    beginResetModel();
    m_filter = filter;
    endResetModel();
}

bool PartyFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid() || sourceRow < 0 || sourceRow >= m_table.size()) return false;
    // A new filter is checked row after row: ask for the rows a little ahead.
    constexpr int kAhead = 8;
    if (sourceRow + kAhead < m_table.size()) PartyFilter::prefetch(m_table.at(sourceRow + kAhead));
    return m_filter.accepts(m_table.at(sourceRow));
}
