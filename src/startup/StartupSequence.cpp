/*
 * Runs start-up as one blocking pass: each request is sent, then a bounded wait runs until the
 * state it should change has changed. The waits report through shared values and directory state,
 * so the code looks again at that state after a wait. The window may close during a wait, hence
 * the closing checks before going on. The conference id found by the list request decides whether
 * an activation is needed.
 */
#include "StartupSequence.h"

#include "base/TextUtil.h"
#include "link/BridgeLink.h"
#include "link/LinkChannel.h"
#include "startup/BridgeConnection.h"
#include "startup/BridgeDirectory.h"
#include "startup/ConsoleValues.h"
#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "wire/Requests.h"

#include <QDeadlineTimer>

void StartupSequence::step(const QString &text)
{
    if (onStep) onStep(text);
}

StartupSequence::Outcome StartupSequence::run()
{
    // Whatever way start-up ends, the header stops naming a step.
    struct StepCleared
    {
        StartupSequence &s;
        // Set only on the path that returns Running; every earlier return lets the destructor send
        // the empty step.
        bool keep = false; // subscribed: the header names the list until it arrives
        ~StepCleared()
        {
            if (!keep) s.step(QString());
        }
    } cleared{*this};
    ConsoleValues &v = m_p.values;
    BridgeConnection &c = m_p.connection;
    Lifecycle &life = m_p.lifecycle;
    if (v.launch.confKey.isEmpty() && v.launch.passcode.isEmpty()) {
        m_p.dialogs.error(QStringLiteral("회의정보가 존재하지 않습니다!!!"));
        life.requestClose();
        return Outcome::Closed;
    }
    LogPane &log = m_p.log;
    log.show(QString());
    log.show(QStringLiteral(">> ") + QLatin1String(kConsoleCaption));
    log.show(QStringLiteral(">> Host - %1 [ %2 ]").arg(m_address).arg(m_port));
    log.show(QString());

    step(QStringLiteral("서버에 연결하는 중…"));
    BridgeLink *sock = c.createLink(m_address, m_port);
    // Opening only starts the connection; the wait below sees it succeed or fail.
    sock->open();
    // A refused connection ends the wait at once: the next attempt's countdown shows.
    c.waitUntil([&] { return c.linkConnected() || c.linkFailed(); }, m_limits.connectMs);
    // Tested before the link state, so that closing the window during the wait brings up no
    // failure box.
    if (life.closing()) return Outcome::Interrupted;
    if (!c.linkConnected()) {
        if (!reconnecting) m_p.dialogs.error(QStringLiteral("통신장애!!! 통신연결에 실패했습니다!!"));
        return Outcome::NotConnected;
    }

    v.bridgeId = QStringLiteral("1");
    step(QStringLiteral("진행 중인 회의를 찾는 중…"));
    requestActiveConference(v.launch.confKey);
    if (life.closing()) return Outcome::Interrupted;

    RequestPath &req = m_p.requests;
    // No conference is reported only when the link still stands and a list did arrive; otherwise
    // the missing id proves nothing, and the result is a lost connection.
    if (reconnecting && TextUtil::trimmed(v.confId).isEmpty())
        return c.linkConnected() && m_p.directory.conferenceListFlag ? Outcome::NoConference : Outcome::NotConnected;
    if (!TextUtil::trimmed(v.confId).isEmpty()) {
        // The conference is already running, so its id goes with the login and no activation
        // follows.
        req.sendLogin(Wire::Requests::loginControl(v.bridgeId, v.confId));
    } else {
        req.sendLogin(Wire::Requests::loginControl(v.bridgeId));
        step(QStringLiteral("제어 채널에 로그인하는 중…"));
        // The activation envelope below is built for the control slot, so the slot's key is
        // awaited first. The link is tested for null on each check.
        c.waitUntil([&] { return c.link() && !c.link()->key(Slot::Control).isEmpty(); }, m_limits.controlKeyMs);
        if (life.closing()) return Outcome::Interrupted;
        const QByteArray activate = req.envelope(
            Slot::Control,
            Wire::Requests::activateConference(v.bridgeId, v.launch.passcode));
        req.sendEnvelope(activate, RequestPath::Echo::Yes, "S: ");
        step(QStringLiteral("회의를 활성화하는 중…"));
        c.waitUntil([&] { return !TextUtil::trimmed(v.confId).isEmpty(); }, m_limits.activationMs);
        if (life.closing()) return Outcome::Interrupted;
        if (TextUtil::trimmed(v.confId).isEmpty()) {
            m_p.dialogs.error(QStringLiteral("해당 회의를 찾을수 없습니다!!"));
            return Outcome::NoConference;
        }
    }

    // Runs before the login, so that the emptying cannot wipe out data of the new view.
    if (onConferenceViewBegins) onConferenceViewBegins();
    req.sendLogin(Wire::Requests::loginConfView(v.bridgeId, v.confId));
    step(QStringLiteral("참석자 목록을 받는 중…"));
    cleared.keep = true;
    return Outcome::Running;
}

void StartupSequence::requestActiveConference(const QString &confKey)
{
    BridgeDirectory &dir = m_p.directory;
    // Cleared before the request, or a list from an earlier run would end the wait at once.
    dir.conferenceListFlag = false;
    m_p.requests.sendLogin(Wire::Requests::loginBridgeView());
    BridgeConnection &c = m_p.connection;
    c.waitUntil([&] { return dir.conferenceListFlag; }, m_limits.conferenceListMs);
    // The watched conference may sit in a later part: go on as soon as it is found,
    // and take it as missing only once the parts have stopped coming.
    // A bridge that never stops sending parts is not waited for past a bound.
    const QDeadlineTimer bound(kConferenceListBoundMs);
    // Not entered when no list came at all.
    while (dir.conferenceListFlag && dir.findConfIdByKey(confKey).isEmpty() && c.linkConnected() &&
           !m_p.lifecycle.closing() && !bound.hasExpired()) {
        // Taken before each wait, so every new part starts a fresh quiet period: parts 800 ms
        // apart keep the default 1000 ms limit from ending the search.
        const quint64 partsSeen = dir.conferenceListParts;
        const bool more = c.waitUntil(
            [&] { return dir.conferenceListParts != partsSeen || !dir.findConfIdByKey(confKey).isEmpty(); },
            m_limits.conferenceListQuietMs);
        if (!more) break;
    }
    // Overwrites the earlier id even when nothing was found; the empty id is what leads run() to
    // activate, or to give up when reconnecting.
    m_p.values.confId = dir.findConfIdByKey(confKey);
}
