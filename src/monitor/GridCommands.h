#pragma once
// What the operator does to the participant grid itself, without the bridge:
// sorting by a title click, ticking rows, and the popup menu's enabled entries.
class PartyFilter;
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
    // "전체선택" and "전체선택해제": every row the grid shows, all of the conference or
    // what the find bar narrowed it to (shown; null or inactive for every row).
    void tickAll(const PartyFilter *shown);
    void untickAll(const PartyFilter *shown);

    // The popup menu is opening: "참석자 수정" follows whether the table has rows.
    void menuOpening();
    bool editParticipantEnabled() const { return m_editPartyEnabled; }

private:
    PartyTable &m_table;
    bool m_editPartyEnabled = false;
};
