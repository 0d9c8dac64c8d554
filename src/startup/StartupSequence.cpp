#include "StartupSequence.h"

#include "link/TzevSock.h"
#include "startup/ConfSession.h"
#include "startup/Dialogs.h"
#include "codec/TextUtil.h"

StartupSequence::Outcome StartupSequence::FormShow()
{
    ConfSession &s = m_session;
    if (s.launch.confKey.isEmpty() && s.launch.passcode.isEmpty()) {
        s.dialogs().error(QStringLiteral("회의정보가 존재하지 않습니다!!!"));
        s.requestClose();
        return Outcome::Closed;
    }
    LogPane &log = s.log();
    log.Display(QString());
    log.Display(QStringLiteral(">> ") + QLatin1String(ConfSession::kCaption));
    log.Display(QStringLiteral(">> Host - %1 [ %2 ]").arg(m_address).arg(m_port));
    log.Display(QString());

    TzevSock *sock = s.createLink(m_address, m_port);
    sock->Open();
    s.waitUntil([&] { return s.linkConnected(); }, m_limits.connectMs);
    if (s.closing()) return Outcome::Interrupted;
    if (!s.linkConnected()) {
        s.dialogs().error(QStringLiteral("통신장애!!! 통신연결에 실패했습니다!!"));
        return Outcome::NotConnected;
    }

    s.bridgeId = QStringLiteral("1");
    wk_GetActiveConference(s.launch.confKey);
    if (s.closing()) return Outcome::Interrupted;

    RequestPath &req = s.requests();
    if (!TextUtil::trimmed(s.confId).isEmpty()) {
        req.sendLogin(Request("LS.CS").arg("ACC").arg(s.bridgeId).arg(s.confId));
    } else {
        req.sendLogin(Request("LS.CS").arg("ACC").arg(s.bridgeId));
        s.waitUntil([&] { return s.link() && !s.link()->GetKey(Slot::Control).isEmpty(); }, m_limits.controlKeyMs);
        if (s.closing()) return Outcome::Interrupted;
        const QByteArray activate =
            req.envelope(Slot::Control, Request("ACC.C.ACTIVATE").arg(s.bridgeId).arg(s.launch.passcode).arg("1"));
        req.sendEnvelope(activate, RequestPath::Echo::Yes, "S: ");
        s.waitUntil([&] { return !TextUtil::trimmed(s.confId).isEmpty(); }, m_limits.activationMs);
        if (s.closing()) return Outcome::Interrupted;
        if (TextUtil::trimmed(s.confId).isEmpty()) {
            s.dialogs().error(QStringLiteral("해당 회의를 찾을수 없습니다!!"));
            return Outcome::NoConference;
        }
    }

    s.voteRunning = false;
    s.resetConferenceView();
    req.sendLogin(Request("LS.CS").arg("ACV").arg(s.bridgeId).arg(s.confId));
    return Outcome::Running;
}

void StartupSequence::wk_GetActiveConference(const QString &confKey)
{
    ConfSession &s = m_session;
    s.conferenceListFlag = false;
    s.requests().sendLogin(Request("LS.CS").arg("BV"));
    s.waitUntil([&] { return s.conferenceListFlag; }, m_limits.conferenceListMs);
    s.confId.clear();
    s.confId = s.directory.findConfIdByKey(confKey);
}
