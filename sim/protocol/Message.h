#pragma once
// An outgoing message without its channel key and sequence number: the command and
// its arguments joined by "~", in the wire's code page. The session that sends it
// puts its own key and number in front, so one message can go to many consoles.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sim {

class Message
{
public:
    explicit Message(QByteArrayView command) : m_body(command.toByteArray()) {}

    Message &add(QByteArrayView field);
    Message &add(const QString &text);  // plain text, CP949
    Message &add(const char *ascii) { return add(QByteArrayView(ascii)); }
    Message &add(qint64 number);
    Message &add(int number) { return add(qint64(number)); }
    Message &addWide(const QString &text); // the wide-text hex form

    const QByteArray &body() const { return m_body; }
    QByteArrayView command() const;

private:
    QByteArray m_body;
};

} // namespace sim
