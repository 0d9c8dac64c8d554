#pragma once
// The one path by which every request is built and sent: fields checked and joined
// by "~", key and next sequence number of its channel slot, optional echo to the
// log pane, framed and handed to the link.
#include "wire/Request.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class BridgeReadiness;
class LinkChannel;
class LogPane;

namespace Slot {
constexpr int BridgeView = 1;
constexpr int ConfView = 2;
constexpr int Control = 3;
} // namespace Slot

class RequestPath
{
public:
    RequestPath(LogPane &log) : m_log(log) {}
    void setLink(LinkChannel *link) { m_link = link; }
    LinkChannel *link() const { return m_link; }
    // A channel's key as the bridge hands it out (Wire::Command::BridgeViewKey, Wire::Command::ConfViewKey,
    // Wire::Command::ControlKey).
    void setChannelKey(int slot, const QString &key);

    enum class Echo { No, Yes };

    // Takes the slot's key and next sequence number: call only after every check passed.
    QByteArray envelope(int slot, const Request &request);
    // "0"~{next login sequence}~{the login request}: the login requests carry no key.
    QByteArray loginEnvelope(const Request &request);

    // Each of these throws ConsoleError (conversion) and sends nothing when a field
    // failed its check; a refused request takes no sequence number.
    void send(int slot, const Request &request, Echo echo);
    // An envelope from envelope(): refused when it carries a control character.
    void sendEnvelope(const QByteArray &envelope, Echo echo, const char *echoPrefix = "S : ");
    void sendLogin(const Request &request);
    // Several requests, each with its own sequence number, in one write; when any of
    // them fails its check, none is sent.
    void sendAll(int slot, const QList<Request> &requests, Echo echo);

    // Requests handed to the link, each counted (those of one write too).
    quint64 sentCount() const { return m_sent; }

    // Whether the bridge can take a command now; commands ask before they change anything.
    void setReadiness(const BridgeReadiness *readiness) { m_readiness = readiness; }
    const BridgeReadiness *readiness() const { return m_readiness; }

private:
    static void refuseFaulty(const Request &request);
    void echoEnvelope(const QByteArray &envelope, Echo echo, const char *echoPrefix);
    // Frames already built (several joined end to end) in one write.
    void sendFrames(const QByteArray &frames, qsizetype requests);

    LogPane &m_log;
    LinkChannel *m_link = nullptr;
    quint64 m_sent = 0;
    const BridgeReadiness *m_readiness = nullptr;
};
