#pragma once
// Brings the connection and the conference up in one pass when the window is first
// shown: connect, list the running conferences, log in on the control channel,
// activate the conference if needed, subscribe to the conference view.
#include <QString>

class ConfSession;

// The waits' time limits; tests shorten them.
struct StartupLimits
{
    int connectMs = 5000;
    int conferenceListMs = 5000;
    int controlKeyMs = 10000;
    int activationMs = 10000;
};

class StartupSequence
{
public:
    using Limits = StartupLimits;

    enum class Outcome {
        Closed,          // no conference information: the window closes
        NotConnected,    // the bridge could not be reached
        NoConference,    // logged in, but the conference could not be activated
        Running,         // subscribed to the conference view
        Interrupted,     // the window closed while a wait was running
    };

    StartupSequence(ConfSession &session, QString address, quint16 port, Limits limits = StartupLimits())
        : m_session(session), m_address(std::move(address)), m_port(port), m_limits(limits)
    {
    }

    Outcome FormShow();

    // Fetches the running conferences and sets the conference id from them.
    void wk_GetActiveConference(const QString &confKey);

private:
    ConfSession &m_session;
    QString m_address;
    quint16 m_port;
    Limits m_limits;
};
