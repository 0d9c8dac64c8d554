#pragma once
// Surviving a blink of the network: when the link to the bridge is lost after
// start-up, the console keeps its window and tries again after growing pauses
// (1, 2, 4 ... up to 30 s), or at once when the operator asks. A successful attempt
// has run the start-up logins again and subscribed to the conference view; a
// conference that ended meanwhile ends the console as the bridge's own message would.
#include "startup/StartupSequence.h"

#include <QObject>
#include <QTimer>
#include <functional>

class BridgeConnection;
class Dialogs;
class Lifecycle;

class Reconnection : public QObject
{
    Q_OBJECT
public:
    using Attempt = std::function<StartupSequence::Outcome()>;

    Reconnection(BridgeConnection &connection, Lifecycle &lifecycle, Dialogs &dialogs, QObject *parent = nullptr);

    void setAttempt(Attempt attempt) { m_run = std::move(attempt); }
    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    // Start-up reached the conference: from now on a lost link is tried again.
    void arm();

    void retryNow(); // "재접속"

    bool waiting() const { return m_timer.isActive(); }
    bool attempting() const { return m_attempting; }
    int secondsLeft() const { return m_secondsLeft; }
    int attemptNumber() const { return m_attempt + 1; }

    // The pause before the n-th retry (0-based): 1, 2, 4, 8, 16, then 30 s.
    static int pauseSeconds(int attempt);

    // A bridge that took the logins but never answers the conference view's would
    // leave an empty grid that looks alive, and one that never answers the control
    // channel's would leave the operator's commands without their key: either login
    // unanswered in this time counts as a lost link.
    static constexpr int kLoginAnswerMs = 15000;
    void setLoginAnswerMs(int ms) { m_loginWatch.setInterval(ms); }

signals:
    void countdown(int secondsLeft, int attemptNumber);
    void attemptStarted(int attemptNumber);
    void reconnected();

private:
    void onLinkStateChanged(bool connected);
    void schedule();
    void tick();
    void attempt();
    void attemptFailed();
    void checkLoginAnswers();

    BridgeConnection &m_connection;
    Lifecycle &m_lifecycle;
    Dialogs &m_dialogs;
    Attempt m_run;
    QTimer m_timer;
    QTimer m_loginWatch;
    bool m_enabled = true;
    bool m_armed = false;
    bool m_attempting = false;
    int m_attempt = 0;
    int m_secondsLeft = 0;
};
