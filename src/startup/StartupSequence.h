#pragma once
// Brings the connection and the conference up in one pass when the window is first
// shown: connect, list the running conferences, log in on the control channel,
// activate the conference if needed, subscribe to the conference view.
#include <QString>
#include <functional>

class BridgeConnection;
class BridgeDirectory;
class Dialogs;
class Lifecycle;
class LogPane;
class RequestPath;
struct ConsoleValues;

// The waits' time limits; tests shorten them.
struct StartupLimits
{
    int connectMs = 5000;
    int conferenceListMs = 5000;
    // The list of running conferences may come in parts: without the watched one,
    // it is taken as complete once no further part has come for this long.
    int conferenceListQuietMs = 1000;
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

    // What start-up works with; all owned elsewhere.
    struct Parts
    {
        BridgeConnection &connection;
        RequestPath &requests;
        ConsoleValues &values;
        BridgeDirectory &directory;
        Dialogs &dialogs;
        LogPane &log;
        Lifecycle &lifecycle;
    };

    StartupSequence(Parts parts, QString address, quint16 port, Limits limits = StartupLimits())
        : m_p(parts), m_address(std::move(address)), m_port(port), m_limits(limits)
    {
    }

    // Called just before the conference view is subscribed: whatever showed an
    // earlier view (participants, questions, votes) starts empty.
    std::function<void()> onConferenceViewBegins;
    // A reconnection runs the same logins quietly: no boxes for a failure (the caller
    // tries again), and a conference no longer running is not activated again.
    bool reconnecting = false;

    // The step start-up is waiting on, for the header ("" when it is over).
    std::function<void(const QString &step)> onStep;

    Outcome run();

    static constexpr int kConferenceListBoundMs = 60000;

    // Fetches the running conferences and sets the conference id from them.
    void requestActiveConference(const QString &confKey);

private:
    void step(const QString &text);
    Parts m_p;
    QString m_address;
    quint16 m_port;
    Limits m_limits;
};
