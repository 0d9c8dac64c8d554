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

// The separators among the n (at most 64) bytes at data, one bit a byte: "~" in tildes,
// CR, LF and the zero byte in others. An envelope's separators are found a block at a
// time, and each field then costs one bit scan; a block of "~" alone, as nearly every
// block is, takes the short way. Splitting is on the path of every received envelope.
// With readable room behind the text (the field list's own copy keeps 16 bytes of it),
// the last bytes are read as a whole block too, and the bits past the end dropped.
struct Separators
{
    quint64 tildes = 0;
    quint64 others = 0;
};

Separators separatorBits(const char *data, qsizetype n, bool roomBehind)
{
    Separators s;
    qsizetype k = 0;
#if defined(__SSE2__)
    const __m128i tilde = _mm_set1_epi8('~'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                  nul = _mm_setzero_si128();
    for (; k + 16 <= n || (roomBehind && k < n); k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k));
        const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, nul)));
        s.tildes |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(v, tilde)))) << k;
        s.others |= quint64(quint32(_mm_movemask_epi8(other))) << k;
    }
    if (n < 64) {
        const quint64 inside = (quint64(1) << n) - 1;
        s.tildes &= inside;
        s.others &= inside;
    }
#else
    Q_UNUSED(roomBehind);
#endif
    for (; k < n; ++k) {
        if (data[k] == '~') s.tildes |= quint64(1) << k;
        else if (isSpecial(data[k])) s.others |= quint64(1) << k;
    }
    return s;
}
} // namespace

void FieldList::assign(QByteArray envelope)
{
    m_envelope = std::move(envelope);
    m_data = m_envelope.constData();
    m_size = m_envelope.size();
    split(m_envelope.capacity() - m_size >= kRoomBehind);
}

FieldList &FieldList::operator=(const FieldList &other)
{
    if (this == &other) return *this;
    if (!other.m_data) { // never split: no fields at all
        m_envelope.clear();
        m_data = nullptr;
        m_size = 0;
        m_count = 0;
    } else if (other.m_data == other.m_copy.data() && !other.m_copy.empty()) {
        copyFrom(other.envelope());
    } else {
        assign(other.m_envelope);
    }
    return *this;
}

void FieldList::copyFrom(QByteArrayView envelope)
{
    // The buffer only grows: routing allocates nothing per envelope.
    const size_t need = size_t(envelope.size() + kRoomBehind);
    if (m_copy.size() < need) m_copy.resize(std::max(need, 2 * m_copy.size()));
    if (!envelope.isEmpty()) std::memcpy(m_copy.data(), envelope.data(), size_t(envelope.size()));
    m_data = m_copy.data();
    m_size = envelope.size();
    split(true);
}

void FieldList::split(bool roomBehind)
{
    const char *data = m_data;
    const qsizetype size = m_size;
    // Each byte can end one field, then comes the last field and the extra empty one.
    if (m_fields.size() < size_t(size) + 2) m_fields.resize(size_t(size) + 2);
    Span *out = m_fields.data();
    qsizetype n = 0;

    qsizetype start = 0;
    qsizetype end = size;
    for (qsizetype base = 0; base < size; base += 64) {
        const Separators found = separatorBits(data + base, std::min<qsizetype>(64, size - base), roomBehind);
        if (!found.others) {
            for (quint64 bits = found.tildes; bits; bits &= bits - 1) {
                const qsizetype i = base + qsizetype(__builtin_ctzll(bits));
                out[n++] = {start, i - start};
                start = i + 1;
            }
            continue;
        }
        for (quint64 bits = found.tildes | found.others; bits; bits &= bits - 1) {
            const qsizetype i = base + qsizetype(__builtin_ctzll(bits));
            if (i < start) continue; // the LF of a CR LF pair, already taken
            const char c = data[i];
            if (c == 0) { // a zero byte ends the text
                end = i;
                goto split;
            }
            out[n++] = {start, i - start};
            start = (c == '\r' && i + 1 < size && data[i + 1] == '\n') ? i + 2 : i + 1;
        }
    }
split:
    if (start > end) start = end;
    // A separator at the very end adds no field; a text without any is one field.
    if (start < end || n == 0) out[n++] = {start, end - start};
    out[n++] = {end, 0}; // the extra empty field
    m_count = n;
}

ConsoleError FieldList::missing(qsizetype index) const
{
    return ConsoleError(ConsoleError::Kind::Range,
                        QStringLiteral("field %1 of %2 read; envelope: %3")
                            .arg(index)
                            .arg(count())
                            .arg(Cp949::decode(envelope().first(std::min<qsizetype>(160, m_size)))));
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
