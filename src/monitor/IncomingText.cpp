#include "IncomingText.h"

#include "base/Cp949.h"
#include "wire/WideText.h"
#include "monitor/ShortTexts.h"

#include <algorithm>

QStringView IncomingText::view(Scratch &scratch) const
{
    switch (m_form) {
    case Form::Text: return m_view;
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
    if (m_form == Form::Text) return m_text.isNull() ? m_view.toString() : m_text;
    if (m_form == Form::Cp949 && Cp949::isAscii(m_bytes)) return ShortTexts::sharedAscii(m_bytes);
    Scratch scratch;
    return view(scratch).toString();
}

bool IncomingText::differsFrom(QStringView current, qsizetype width, Adjust adjust, Units &changed) const
{
    if (m_form == Form::Cp949 && !adjust && Cp949::isAscii(m_bytes)) {
        // Codes and numbers, nearly every field: one byte a character, compared as they came.
        const QByteArrayView incoming = m_bytes.first(std::min(m_bytes.size(), std::max<qsizetype>(width, 0)));
        if (current == QLatin1String(incoming.data(), incoming.size())) return false;
        changed.resize(incoming.size());
        for (qsizetype i = 0; i < incoming.size(); ++i) changed[i] = char16_t(quint8(incoming[i]));
        return true;
    }
    if (m_form == Form::Text && m_view.isEmpty()) { // a field the message does not carry
        if (current.isEmpty()) return false;
        changed.clear();
        return true;
    }
    Scratch scratch;
    QStringView incoming = view(scratch);
    if (adjust) incoming = adjust(incoming);
    incoming = incoming.first(Cp949::fittingLength(incoming, width));
    if (current == incoming) return false;
    changed.resize(incoming.size());
    std::copy_n(incoming.utf16(), incoming.size(), changed.data());
    return true;
}
