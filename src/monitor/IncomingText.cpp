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

std::optional<QLatin1String> IncomingText::ascii() const
{
    if (m_form != Form::Cp949 || !Cp949::isAscii(m_bytes)) return std::nullopt;
    return QLatin1String(m_bytes.data(), m_bytes.size());
}

bool IncomingText::mayEqual(QStringView text) const
{
    switch (m_form) {
    case Form::Text: return m_text.size() == text.size();
    case Form::Wide: return WideText::decodedLength(m_bytes) == text.size();
    case Form::Cp949: break;
    }
    return true;
}

QString IncomingText::text() const
{
    if (m_form == Form::Text) return m_text;
    if (m_form == Form::Cp949 && Cp949::isAscii(m_bytes)) return ShortTexts::sharedAscii(m_bytes);
    Scratch scratch;
    return view(scratch).toString();
}

qsizetype IncomingText::differsFrom(QStringView current, qsizetype width, Adjust adjust, char16_t *out) const
{
    width = std::max<qsizetype>(width, 0);
    // A field the message leaves empty or does not carry (most notes, the times): empty
    // it stays whatever the adjustment and the width.
    if (m_form == Form::Text ? m_text.isEmpty() : m_bytes.isEmpty()) return current.isEmpty() ? -1 : 0;
    if (m_form == Form::Cp949 && !adjust) {
        // Codes and numbers, nearly every field: one byte a character, compared as they
        // came, in one pass that also finds whether they are ASCII at all.
        const qsizetype n = std::min(m_bytes.size(), width);
        const char *bytes = m_bytes.data();
        bool same = current.size() == n;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const auto b = quint8(bytes[i]);
            if (b >= 0x80) break;
            same = same && current[i].unicode() == b;
        }
        if (i == n && Cp949::isAscii(m_bytes.sliced(n))) {
            if (same) return -1;
            for (qsizetype k = 0; k < n; ++k) out[k] = char16_t(quint8(bytes[k]));
            return n;
        }
    }
    Scratch scratch;
    QStringView incoming = view(scratch);
    if (adjust) incoming = adjust(incoming);
    incoming = incoming.first(Cp949::fittingLength(incoming, width));
    if (current == incoming) return -1;
    std::copy_n(incoming.utf16(), incoming.size(), out);
    return incoming.size();
}
