#pragma once
// The console's side of a request: the command and its fields, joined by "~".
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
    Request &arg(QStringView field);
    Request &arg(const QString &field) { return arg(QStringView(field)); }
    Request &arg(int number) { return arg(QByteArrayView(QByteArray::number(number))); }
    Request &arg(const QByteArray &field) { return arg(QByteArrayView(field)); }
    Request &arg(const char *field) { return arg(QByteArrayView(field)); }
    // A free text in the wide-text hex form: it may hold "~" (hex hides it), but no
    // control character, which the bridge would store and hand to everyone it shows.
    Request &wide(const QString &text);

    const QByteArray &text() const { return m_text; }
    // Why this request must not go ("" when every field is clean).
    const QString &fault() const { return m_fault; }

    // How a refused character is named to the operator ("0x1F").
    static QString characterCode(char16_t c);

private:
    void refuse(char16_t c);

    QByteArray m_text;
    QString m_fault;
    int m_fields = 0;
};
