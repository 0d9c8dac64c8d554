#include "Request.h"

#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "wire/WideText.h"

QString Request::characterCode(char16_t c)
{
    return QStringLiteral("0x") + QString::number(int(c), 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

Request &Request::arg(QByteArrayView field)
{
    ++m_fields;
    // CP949 trail bytes are never below 0x41 nor 0x7E: a byte scan finds only real
    // control characters and separators.
    for (const char b : field) {
        const auto c = char16_t(quint8(b));
        if (TextUtil::isControl(c) || c == u'~') {
            refuse(c);
            break;
        }
    }
    m_text.append('~');
    m_text.append(field.data(), field.size());
    return *this;
}

Request &Request::arg(QStringView field)
{
    return arg(QByteArrayView(Cp949::encode(field)));
}

Request &Request::wide(const QString &text)
{
    const qsizetype at = TextUtil::firstControl(text);
    const QByteArray hex = WideText::encode(text);
    arg(QByteArrayView(hex));
    if (at >= 0) refuse(text.at(at).unicode());
    return *this;
}

void Request::refuse(char16_t c)
{
    if (!m_fault.isEmpty()) return; // the first bad field is the one to name
    const QString what = c == u'~' ? QStringLiteral("'~'") : characterCode(c);
    const int end = m_text.indexOf('~');
    const QString command = QString::fromLatin1(end < 0 ? m_text : m_text.left(end));
    m_fault = QStringLiteral("%1 요청의 %2번째 값에 보낼 수 없는 문자(%3)가 있어 요청을 보내지 않았습니다.")
                  .arg(command)
                  .arg(m_fields)
                  .arg(what);
}
