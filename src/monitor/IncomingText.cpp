#include "IncomingText.h"

#include "base/Cp949.h"
#include "wire/WideText.h"
#include "monitor/ShortTexts.h"

#include <algorithm>

QStringView IncomingText::view(Scratch &scratch) const
{
    switch (m_form) {
    case Form::Text: return m_text;
    case Form::Cp949:
        if (!Cp949::isAscii(m_bytes)) {
            scratch.text = Cp949::decode(m_bytes);
            return scratch.text;
        }
        scratch.units.resize(m_bytes.size());
        for (qsizetype i = 0; i < m_bytes.size(); ++i) scratch.units[i] = char16_t(quint8(m_bytes[i]));
        break;
    case Form::Wide:
        scratch.units.resize(WideText::decodedLength(m_bytes));
        WideText::decodeInto(m_bytes, scratch.units.data());
        break;
    }
    return QStringView(scratch.units.data(), scratch.units.size());
}

QString IncomingText::text() const
{
    if (m_form == Form::Text) return m_text;
    if (m_form == Form::Cp949 && Cp949::isAscii(m_bytes)) return ShortTexts::sharedAscii(m_bytes);
    Scratch scratch;
    return view(scratch).toString();
}

std::optional<QString> IncomingText::changeFrom(QStringView current, qsizetype width, Adjust adjust) const
{
    if (m_form == Form::Cp949 && !adjust && Cp949::isAscii(m_bytes)) {
        // Codes and numbers, nearly every field: one byte a character, compared as they came.
        const QByteArrayView incoming = m_bytes.first(std::min(m_bytes.size(), std::max<qsizetype>(width, 0)));
        if (current == QLatin1String(incoming.data(), incoming.size())) return std::nullopt;
        return ShortTexts::sharedAscii(incoming);
    }
    Scratch scratch;
    QStringView incoming = view(scratch);
    if (adjust) incoming = adjust(incoming);
    incoming = incoming.first(Cp949::fittingLength(incoming, width));
    if (current == incoming) return std::nullopt;
    if (m_form == Form::Text && incoming.size() == m_text.size() && !adjust) return ShortTexts::shared(m_text);
    return ShortTexts::shared(incoming);
}
