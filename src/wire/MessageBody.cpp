/*
 * Builds a message body by appending "~" and then the field, so an empty field still takes its
 * place. Text is encoded first and cleaned as bytes after, one blank for each breaking byte, which
 * leaves the field count as the caller made it.
 */
#include "MessageBody.h"

#include "base/Cp949.h"
#include "wire/WideText.h"

namespace {
// Separators and frame bytes inside a plain field would split the envelope or the
// frame on the receiving side.
void appendClean(QByteArray &out, QByteArrayView field)
{
    for (char c : field) {
        const bool breaks = c == '~' || c == '\r' || c == '\n' || c == '\0' || c == 0x02 || c == 0x03;
        out.append(breaks ? ' ' : c);
    }
}
} // namespace

MessageBody &MessageBody::add(QByteArrayView field)
{
    m_body.append('~');
    appendClean(m_body, field);
    return *this;
}

MessageBody &MessageBody::add(const QString &text)
{
    return add(QByteArrayView(Cp949::encode(text)));
}

MessageBody &MessageBody::add(qint64 number)
{
    // Digits and a minus sign cannot break a field, so this skips the cleaning.
    m_body.append('~');
    m_body.append(QByteArray::number(number));
    return *this;
}

MessageBody &MessageBody::addWide(const QString &text)
{
    m_body.append('~');
    m_body.append(WideText::encode(text));
    return *this;
}

QByteArrayView MessageBody::command() const
{
    // Before the first add() there is no "~", and the whole body is the command.
    const qsizetype tilde = m_body.indexOf('~');
    return QByteArrayView(m_body).first(tilde < 0 ? m_body.size() : tilde);
}
