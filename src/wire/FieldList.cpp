#include "FieldList.h"

#include "base/Cp949.h"
#include "wire/WideText.h"
#include "base/ConsoleError.h"
#include "base/TextUtil.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
bool isSpecial(char c)
{
    return c == '~' || c == '\r' || c == '\n' || c == 0;
}

// One bit for each "~", CR, LF or zero byte among the n (at most 64) bytes at data:
// an envelope's separators are found a block at a time, and each field then costs
// one bit scan. Splitting is on the path of every received envelope.
// With readable room behind the text (the field list's own copy keeps 16 bytes of it),
// the last bytes are read as a whole block too, and the bits past the end dropped.
quint64 specialBits(const char *data, qsizetype n, bool roomBehind)
{
    quint64 bits = 0;
    qsizetype k = 0;
#if defined(__SSE2__)
    const __m128i tilde = _mm_set1_epi8('~'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                  nul = _mm_setzero_si128();
    for (; k + 16 <= n || (roomBehind && k < n); k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tilde), _mm_cmpeq_epi8(v, cr)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, nul)));
        bits |= quint64(quint32(_mm_movemask_epi8(hit))) << k;
    }
    if (n < 64) bits &= (quint64(1) << n) - 1;
#else
    Q_UNUSED(roomBehind);
#endif
    for (; k < n; ++k)
        if (isSpecial(data[k])) bits |= quint64(1) << k;
    return bits;
}
} // namespace

void FieldList::assign(QByteArray envelope)
{
    m_envelope = std::move(envelope);
    split();
}

void FieldList::copyFrom(QByteArrayView envelope)
{
    // resize keeps the capacity of an unshared buffer; a shared one detaches once.
    m_envelope.reserve(envelope.size() + kRoomBehind);
    m_envelope.resize(envelope.size());
    if (!envelope.isEmpty()) std::memcpy(m_envelope.data(), envelope.data(), size_t(envelope.size()));
    split();
}

void FieldList::split()
{
    m_fields.clear();
    const char *data = m_envelope.constData();
    const qsizetype size = m_envelope.size();

    qsizetype start = 0;
    bool endedOnSeparator = false;
    qsizetype end = size;
    const bool roomBehind = m_envelope.capacity() - size >= kRoomBehind;
    for (qsizetype base = 0; base < size; base += 64) {
        quint64 bits = specialBits(data + base, std::min<qsizetype>(64, size - base), roomBehind);
        for (; bits; bits &= bits - 1) {
            const qsizetype i = base + qsizetype(__builtin_ctzll(bits));
            if (i < start) continue; // the LF of a CR LF pair, already taken
            const char c = data[i];
            if (c == 0) { // a zero byte ends the text
                end = i;
                goto split;
            }
            m_fields.push_back({start, i - start});
            start = (c == '\r' && i + 1 < size && data[i + 1] == '\n') ? i + 2 : i + 1;
            endedOnSeparator = true;
        }
    }
split:
    if (start < end) endedOnSeparator = false;
    if (start > end) start = end;
    if (!endedOnSeparator && (start < end || end == 0 || m_fields.empty()))
        m_fields.push_back({start, end - start});
    m_fields.push_back({end, 0}); // the extra empty field
}

ConsoleError FieldList::missing(qsizetype index) const
{
    return ConsoleError(ConsoleError::Kind::Range,
                        QStringLiteral("field %1 of %2 read; envelope: %3")
                            .arg(index)
                            .arg(count())
                            .arg(Cp949::decode(QByteArrayView(m_envelope).first(std::min<qsizetype>(160, m_envelope.size())))));
}

QByteArrayView FieldList::raw(qsizetype index) const
{
    if (!has(index)) throw missing(index);
    return at(index);
}

QByteArrayView FieldList::trimmedRaw(qsizetype index) const
{
    return TextUtil::trimmed(raw(index));
}

QString FieldList::text(qsizetype index) const
{
    return Cp949::decode(raw(index));
}

QString FieldList::trimmed(qsizetype index) const
{
    return Cp949::decode(trimmedRaw(index));
}

QString FieldList::wide(qsizetype index) const
{
    return WideText::decode(trimmedRaw(index));
}

int FieldList::integer(qsizetype index) const
{
    return TextUtil::toInt(raw(index));
}

int FieldList::trimmedInteger(qsizetype index) const
{
    return TextUtil::toInt(trimmedRaw(index));
}

int FieldList::integerOrZero(qsizetype index) const
{
    const QByteArrayView t = trimmedRaw(index);
    return t.isEmpty() ? 0 : TextUtil::toInt(t);
}
