#pragma once
// Placing, ending and routing calls: dial one, bring one into the room, hang up one
// or everybody, dial everybody or the ticked participants.
class Dialogs;
class GroupSend;
class PartyTable;
class RequestPath;

class CallControl
{
public:
    CallControl(RequestPath &requests, GroupSend &groups, PartyTable &table, Dialogs &dialogs)
        : m_requests(requests), m_groups(groups), m_table(table), m_dialogs(dialogs)
    {
    }

    void dialCurrent();      // F10
    void moveCurrentToRoom();      // F9
    void hangUpCurrent(); // Delete
    void hangUpEveryone();
    void dialAll();   // F11
    void dialTicked(); // F12

private:
    RequestPath &m_requests;
    GroupSend &m_groups;
    PartyTable &m_table;
    Dialogs &m_dialogs;
};
