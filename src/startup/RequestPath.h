#pragma once
// The one path by which every request is built and sent: fields checked and joined
// by "~", key and next sequence number of its channel slot, optional echo to the
// log pane, framed and handed to the link.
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

// A command and its arguments, CP949 on the wire. Every field is checked as it is
// added: the bridge ends a field at "~" and a frame at STX/ETX, so a field carrying
// one would cut the request short or split it into more fields. The first bad field
// is remembered and the request path refuses the whole request; nothing of it is sent.
class Request
{
public:
    explicit Request(QByteArrayView command) : m_text(command.toByteArray()) {}
    // A plain field: no control character and no "~".
    Request &arg(QByteArrayView field);
    Request &arg(const QString &field);
    Request &arg(int number) { return arg(QByteArrayView(QByteArray::number(number))); }
    Request &arg(const QByteArray &field) { return arg(QByteArrayView(field)); }
    Request &arg(const char *field) { return arg(QByteArrayView(field)); }
    // A free text in the wide-text hex form: it may hold "~" (hex hides it), but no
    // control character, which the bridge would store and hand to everyone it shows.
    Request &wide(const QString &text);

    const QByteArray &text() const { return m_text; }
    // Why this request must not go ("" when every field is clean).
    const QString &fault() const { return m_fault; }

private:
    void refuse(char16_t c);

    QByteArray m_text;
    QString m_fault;
    int m_fields = 0;
};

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
    // "0"~{next login sequence}~LS.CS~...: the login requests carry no key.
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

    quint64 sentCount() const { return m_sent; }

    // Whether the bridge can take a command now; commands ask before they change anything.
    void setReadiness(const BridgeReadiness *readiness) { m_readiness = readiness; }
    const BridgeReadiness *readiness() const { return m_readiness; }

private:
    static void refuseFaulty(const Request &request);
    void echoEnvelope(const QByteArray &envelope, Echo echo, const char *echoPrefix);
    // Frames already built (several joined end to end) in one write.
    void sendFrames(const QByteArray &frames);

    LogPane &m_log;
    LinkChannel *m_link = nullptr;
    quint64 m_sent = 0;
    const BridgeReadiness *m_readiness = nullptr;
};
