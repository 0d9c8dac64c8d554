/*
 * Turns grid actions into PartyTable calls; ticking hands the table a row predicate built from the
 * filter.
 */
#include "GridCommands.h"

#include "monitor/PartyFilter.h"
#include "monitor/PartyTable.h"

void GridCommands::sortByColumn(PartyColumn column)
{
    const bool ascending = m_table.sortColumn() == column && !m_table.sortAscending();
    m_table.sortBy(column, ascending);
}

void GridCommands::toggleCurrentChk()
{
    if (m_table.isEmpty()) return;
    m_table.toggleChk(m_table.currentPos());
}

namespace {
std::function<bool(const PartyRow &)> rowsShown(const PartyFilter *shown)
{
    // An empty function, not one accepting every row, stands for no filter; the lambda below holds
    // the bare pointer, so the filter must outlive its use.
    if (!shown || !shown->active()) return {};
    return [shown](const PartyRow &row) { return shown->accepts(row); };
}
} // namespace

void GridCommands::tickAll(const PartyFilter *shown)
{
    m_table.setTicks(true, rowsShown(shown));
}

void GridCommands::untickAll(const PartyFilter *shown)
{
    m_table.setTicks(false, rowsShown(shown));
}

void GridCommands::menuOpening()
{
    m_editPartyEnabled = !m_table.isEmpty();
}
