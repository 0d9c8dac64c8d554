#pragma once
// Who may speak and who hears music: listen mode for one, the ticked rows or the
// whole conference; music and conference mode for one or every live call.
#include <QString>

class ConfSession;

class ModeControl
{
public:
    explicit ModeControl(ConfSession &session) : m_session(session) {}

    // mode "0" listen, "1" talk; group "1" the ticked rows, anything else the current row.
    void wk_ConfMute(const QString &mode, const QString &group);
    void menuMuteClick();   // F4, "전체듣기"
    void menuUnmuteClick(); // "전체듣기해제"
    void N8Click();         // music for the current row
    void menuModeConfClick();
    void N11Click();        // every live call to music, one request each
    void N12Click();        // every live call to the room, one request
    void wk_SetMusic(const QString &partyId);
    void wk_SetConf(const QString &partyId);

private:
    ConfSession &m_session;
};
