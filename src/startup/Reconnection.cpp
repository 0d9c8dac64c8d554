#include "Reconnection.h"

#include "startup/BridgeConnection.h"
#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"

Reconnection::Reconnection(BridgeConnection &connection, Lifecycle &lifecycle, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_connection(connection), m_lifecycle(lifecycle), m_dialogs(dialogs)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &Reconnection::tick);
    connect(&m_connection, &BridgeConnection::linkStateChanged, this, &Reconnection::linkStateChanged);
    connect(&m_lifecycle, &Lifecycle::closingStarted, &m_timer, &QTimer::stop);
}

int Reconnection::pauseSeconds(int attempt)
{
    return attempt >= 5 ? 30 : 1 << attempt;
}

void Reconnection::linkStateChanged(bool connected)
{
    // An attempt's own link comes and goes inside the attempt: that is its outcome.
    if (connected || !m_armed || !m_enabled || m_attempting || m_lifecycle.closing() || waiting()) return;
    m_attempt = 0;
    schedule();
}

void Reconnection::schedule()
{
    m_secondsLeft = pauseSeconds(m_attempt);
    emit countdown(m_secondsLeft, attemptNumber());
    m_timer.start();
}

void Reconnection::tick()
{
    if (--m_secondsLeft > 0) {
        emit countdown(m_secondsLeft, attemptNumber());
        return;
    }
    m_timer.stop();
    attempt();
}

void Reconnection::retryNow()
{
    if (!m_armed || m_attempting || m_lifecycle.closing() || m_connection.linkConnected()) return;
    m_timer.stop();
    attempt();
}

void Reconnection::attempt()
{
    if (!m_run || m_lifecycle.closing()) return;
    m_attempting = true;
    emit attemptStarted(attemptNumber());
    m_connection.setQuietErrors(true);
    const StartupSequence::Outcome outcome = m_run();
    m_connection.setQuietErrors(false);
    m_attempting = false;
    switch (outcome) {
    case StartupSequence::Outcome::Running:
        m_attempt = 0;
        emit reconnected();
        return;
    case StartupSequence::Outcome::NotConnected:
        ++m_attempt;
        schedule();
        return;
    case StartupSequence::Outcome::NoConference:
        // Gone while the link was down: the console ends as the bridge's removal would end it.
        m_dialogs.inform(QStringLiteral("회의가 종료되었습니다."));
        m_lifecycle.requestClose();
        return;
    case StartupSequence::Outcome::Closed:
    case StartupSequence::Outcome::Interrupted: return;
    }
}
