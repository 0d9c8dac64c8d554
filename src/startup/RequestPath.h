#pragma once
// The one path by which every request is built and sent: key and next sequence
// number of its channel slot, fields joined by "~", optional echo to the log pane,
// framed and handed to the link.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class BridgeReadiness;
class LinkChannel;
class LogPane;

namespace Slot {
constexpr int BridgeView = 1;
constexpr int ConfView = 2;
constexpr int Control = 3;
} // namespace Slot

// A command and its arguments, CP949 on the wire.
class Request
{
public:
    explicit Request(QByteArrayView command) : m_text(command.toByteArray()) {}
    Request &arg(QByteArrayView field)
    {
        m_text.append('~');
        m_text.append(field.data(), field.size());
        return *this;
    }
    Request &arg(const QString &field);
    Request &arg(int number) { return arg(QByteArrayView(QByteArray::number(number))); }
    Request &arg(const QByteArray &field) { return arg(QByteArrayView(field)); }
    Request &arg(const char *field) { return arg(QByteArrayView(field)); }
    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
};

class RequestPath
{
public:
    RequestPath(LogPane &log) : m_log(log) {}
    void setLink(LinkChannel *link) { m_link = link; }
    LinkChannel *link() const { return m_link; }
    // A channel's key as the bridge hands it out ("BV.SA", "ACV.SA", "ACC.SA").
    void setChannelKey(int slot, const QString &key);

    enum class Echo { No, Yes };

    // Takes the slot's key and next sequence number: call only after every check passed.
    QByteArray envelope(int slot, const Request &request);
    // "0"~{next login sequence}~LS.CS~...: the login requests carry no key.
    QByteArray loginEnvelope(const Request &request);

    void send(int slot, const Request &request, Echo echo);
    void sendEnvelope(const QByteArray &envelope, Echo echo, const char *echoPrefix = "S : ");
    void sendLogin(const Request &request);
    // Frames already built (several joined end to end) in one write.
    void sendFrames(const QByteArray &frames);

    quint64 sentCount() const { return m_sent; }

    // Whether the bridge can take a command now; commands ask before they change anything.
    void setReadiness(const BridgeReadiness *readiness) { m_readiness = readiness; }
    const BridgeReadiness *readiness() const { return m_readiness; }

private:
    LogPane &m_log;
    LinkChannel *m_link = nullptr;
    quint64 m_sent = 0;
    const BridgeReadiness *m_readiness = nullptr;
};
