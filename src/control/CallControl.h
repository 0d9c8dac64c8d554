#pragma once
// Placing, ending and routing calls: dial one, bring one into the room, hang up one
// or everybody, dial everybody or the ticked participants.
class ConfSession;

class CallControl
{
public:
    explicit CallControl(ConfSession &session) : m_session(session) {}

    void mnConnPartyClick();      // F10
    void mnMovePartyClick();      // F9
    void menuDisconnPartyClick(); // Delete
    void menuDisconnAllClick();
    void mnBlastDialAllClick();   // F11
    void mnBlastDialGroupClick(); // F12

private:
    ConfSession &m_session;
};
