#pragma once
// Who may speak and who hears music: listen mode for one, the ticked rows or the
// whole conference; music and conference mode for one or every live call.
#include <QString>

class Dialogs;
class GroupSend;
class PartyTable;
class RequestPath;

class ModeControl
{
public:
    ModeControl(RequestPath &requests, GroupSend &groups, PartyTable &table, Dialogs &dialogs)
        : m_requests(requests), m_groups(groups), m_table(table), m_dialogs(dialogs)
    {
    }

    // "시작시멘트안내": never shown or ticked; its state travels with listen-mode requests.
    bool chkMent = false;

    // mode "0" listen, "1" talk; group "1" the ticked rows, anything else the current row.
    void setListenMode(const QString &mode, const QString &group);
    void listenAll();   // F4, "전체듣기"
    void talkAll(); // "전체듣기해제"
    void musicForCurrent();         // music for the current row
    void roomForCurrent();
    void musicForAll();        // every live call to music, one request each
    void roomForAll();        // every live call to the room, one request naming them all
    void musicFor(const QString &partyId);
    void roomFor(const QString &partyId);

private:
    RequestPath &m_requests;
    GroupSend &m_groups;
    PartyTable &m_table;
    Dialogs &m_dialogs;
};
