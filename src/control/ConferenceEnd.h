#pragma once
// "회의종료": hang everybody up first, then destroy the conference on the bridge.
class ConfSession;

class ConferenceEnd
{
public:
    explicit ConferenceEnd(ConfSession &session) : m_session(session) {}
    void bt_endClick();

private:
    ConfSession &m_session;
};
