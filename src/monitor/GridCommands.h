#pragma once
// What the operator does to the participant grid itself, without the bridge:
// sorting by a title click, ticking rows, and the popup menu's enabled entries.
class PartyTable;
enum class PartyColumn;

class GridCommands
{
public:
    explicit GridCommands(PartyTable &table) : m_table(table) {}

    // A title click: the first click on a column sorts it descending, the next ascending.
    void sortByColumn(PartyColumn column);
    // Double click, Space or F1 on the grid: toggles the current row's mark.
    void toggleCurrentChk();

    // The popup menu is opening: "참석자 수정" follows whether the table has rows.
    void menuOpening();
    bool editParticipantEnabled() const { return m_editPartyEnabled; }

private:
    PartyTable &m_table;
    bool m_editPartyEnabled = false;
};
