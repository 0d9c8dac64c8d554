#include "Reconnection.h"

#include "startup/BridgeConnection.h"
#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"
#include "startup/RequestPath.h"
#include "link/LinkChannel.h"

Reconnection::Reconnection(BridgeConnection &connection, Lifecycle &lifecycle, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_connection(connection), m_lifecycle(lifecycle), m_dialogs(dialogs)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &Reconnection::tick);
    connect(&m_connection, &BridgeConnection::linkStateChanged, this, &Reconnection::onLinkStateChanged);
    connect(&m_lifecycle, &Lifecycle::closingStarted, &m_timer, &QTimer::stop);
    m_loginWatch.setSingleShot(true);
    m_loginWatch.setInterval(kLoginAnswerMs);
    connect(&m_loginWatch, &QTimer::timeout, this, &Reconnection::checkLoginAnswers);
}

void Reconnection::arm()
{
    m_armed = true;
    // A link lost inside start-up's last step went by before anyone listened: it is
    // retried as any later loss would be.
    if (m_enabled && !m_lifecycle.closing() && !m_connection.linkConnected() && !waiting()) {
        m_attempt = 0;
        schedule();
        return;
    }
    m_loginWatch.start();
}

int Reconnection::pauseSeconds(int attempt)
{
    return attempt >= 5 ? 30 : 1 << attempt;
}

void Reconnection::onLinkStateChanged(bool connected)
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
        // A link lost inside the attempt, after its last wait, is still a lost link.
        if (!m_connection.linkConnected()) return attemptFailed();
        m_attempt = 0;
        m_loginWatch.start();
        emit reconnected();
        return;
    case StartupSequence::Outcome::NotConnected: return attemptFailed();
    case StartupSequence::Outcome::NoConference:
        // Gone while the link was down: the console ends as the bridge's removal would end it.
        m_dialogs.inform(QStringLiteral("회의가 종료되었습니다.") + m_lifecycle.endNotice());
        m_lifecycle.requestClose();
        return;
    case StartupSequence::Outcome::Closed:
    case StartupSequence::Outcome::Interrupted: return;
    }
}

void Reconnection::attemptFailed()
{
    ++m_attempt;
    schedule();
}

void Reconnection::checkLoginAnswers()
{
    if (!m_armed || !m_enabled || m_attempting || waiting() || m_lifecycle.closing()) return;
    const LinkChannel *link = m_connection.link();
    if (!link || !m_connection.linkConnected()) return;
    if (!link->key(Slot::ConfView).isEmpty() && !link->key(Slot::Control).isEmpty()) return;
    // Closed here, the link tells no one: the retry is scheduled directly.
    m_connection.closeLink();
    attemptFailed();
}
