#include "GridCommands.h"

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

void GridCommands::menuOpening()
{
    m_editPartyEnabled = !m_table.isEmpty();
}
