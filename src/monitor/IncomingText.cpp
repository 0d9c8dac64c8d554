#include "IncomingText.h"

#include "base/Cp949.h"
#include "wire/WideText.h"
#include "monitor/ShortTexts.h"

#include <algorithm>
#include <cstring>

QStringView IncomingText::view(Scratch &scratch) const
{
    switch (m_form) {
    case Form::Text: return m_text;
    case Form::Cp949: {
        // Widened while looking for a byte beyond ASCII: an id, nearly always ASCII,
        // takes one pass.
        scratch.units.resize(m_bytes.size());
        if (!ShortUnits::widenAscii(m_bytes.data(), m_bytes.size(), scratch.units.data())) {
            scratch.text = Cp949::decode(m_bytes);
            return scratch.text;
        }
        break;
    }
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

qsizetype IncomingText::decodedDiffersFrom(QStringView current, qsizetype width, Adjust adjust, char16_t *out) const
{
    width = std::max<qsizetype>(width, 0);
    // A name or note that repeats the stored one (which fits its width already) is
    // told so by its bytes alone, when the stored text is its own adjustment (an
    // adjustment only ever gives a part of what it is handed).
    if (m_form == Form::Wide && (!adjust || adjust(current).size() == current.size()) &&
        WideText::encodes(current, m_bytes))
        return -1;
    if (m_form == Form::Wide && WideText::decodedLength(m_bytes) <= 2 * width) {
        // Names and notes: decoded straight into the caller's room, where a changed
        // text is wanted anyway (an adjustment gives a part of what it is handed).
        const QStringView decoded(out, WideText::decodedLength(m_bytes));
        WideText::decodeInto(m_bytes, out);
        QStringView incoming = adjust ? adjust(decoded) : decoded;
        incoming = incoming.first(Cp949::fittingLength(incoming, width));
        if (current == incoming) return -1;
        if (incoming.utf16() != out && !incoming.isEmpty())
            std::memmove(out, incoming.utf16(), size_t(incoming.size()) * sizeof(char16_t));
        return incoming.size();
    }
    // A text already decoded (a status the message's codes make) is read where it is.
    Scratch scratch;
    QStringView incoming = m_form == Form::Text ? QStringView(m_text) : view(scratch);
    if (adjust) incoming = adjust(incoming);
    incoming = incoming.first(Cp949::fittingLength(incoming, width));
    if (current == incoming) return -1;
    std::copy_n(incoming.utf16(), incoming.size(), out);
    return incoming.size();
}
