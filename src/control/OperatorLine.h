#pragma once
// The host's own telephone line in the conference: created and dialled as the
// participant "##관리자", joined, brought into the room and taken down again.
class ConfSession;

class OperatorLine
{
public:
    explicit OperatorLine(ConfSession &session) : m_session(session) {}

    // "라인연결" / "라인끊기" (also "관리자추가"): writes the phone to the settings first.
    void bt_opClick(const class QString &opPhoneText);
    void mnOpJoinClick(); // "관리자연결"
    void N9Click();       // "관리자회의실로"
    void wk_OpConn(const class QString &partyId);

private:
    ConfSession &m_session;
};
