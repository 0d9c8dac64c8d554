#pragma once
// "접속시뮤직": while ticked, a participant who joins is sent to music at once -
// except the host's own line, which joins to speak.
#include <QString>

class ModeControl;

class MusicOnConnect
{
public:
    explicit MusicOnConnect(ModeControl &modes) : m_modes(modes) {}

    bool enabled = false;
    void partyJoined(const QString &partyId, const QString &name);

private:
    ModeControl &m_modes;
};
