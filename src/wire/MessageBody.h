#pragma once
// A message as the bridge sends it, without the channel key and sequence number in
// front: the command and its fields joined by "~", in the wire's code page. The key
// and number are the sending session's, so one body can go to many consoles.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class MessageBody
{
public:
    explicit MessageBody(QByteArrayView command) : m_body(command.toByteArray()) {}

    // A plain field; a separator or frame byte inside it is sent as a blank.
    MessageBody &add(QByteArrayView field);
    MessageBody &add(const QString &text); // plain text, CP949
    MessageBody &add(const char *ascii) { return add(QByteArrayView(ascii)); }
    MessageBody &add(qint64 number);
    MessageBody &add(int number) { return add(qint64(number)); }
    MessageBody &addWide(const QString &text); // the wide-text hex form

    const QByteArray &body() const { return m_body; }
    QByteArrayView command() const;

private:
    QByteArray m_body;
};
