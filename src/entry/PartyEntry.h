#pragma once
// Adding a participant by hand and correcting the details of the current one, from
// the grid's menu ("참석자 추가", "참석자 수정") and the participant's own "정보수정".
// Nothing is awaited: the bridge reports the result through the conference view.
#include "entry/PartyForm.h"
#include "monitor/PartyChanges.h"

class Dialogs;
class PartyTable;
class RequestPath;
struct ConsoleValues;
struct PartyRow;

class PartyEntry
{
public:
    PartyEntry(PartyTable &table, RequestPath &requests, const ConsoleValues &values, PartyFormAsker &asker,
               Dialogs &dialogs)
        : m_table(table), m_requests(requests), m_values(values), m_asker(asker), m_dialogs(dialogs)
    {
    }

    void addParticipant();  // "참석자 추가" (Insert): one creation request
    void editCurrentParticipant(); // "참석자 수정" (Enter): the current row; nothing on an empty table
    void editOwnDetails() { editCurrentParticipant(); } // "정보수정" of the participant view

private:
    // Throws ConsoleError (conversion) naming the first edited text the bridge could not take.
    static void refuseControls(const PartyForm &form, const PartyForm &filled);
    // filled is the form as the dialog was given it, form as it came back.
    void sendChanges(const PartyRow &before, const PartyForm &filled, const PartyForm &form);
    static TypedTexts typedTexts(const PartyForm &filled, const PartyForm &form);

    PartyTable &m_table;
    RequestPath &m_requests;
    const ConsoleValues &m_values;
    PartyFormAsker &m_asker;
    Dialogs &m_dialogs;
};
