#pragma once
// Short texts as UTF-16 units, without a loop a unit or a call: ids and codes of a few
// characters are widened, compared and copied for nearly every received message. Up to
// sixteen are read as overlapping words, only ever within the bytes or units given.
#include <QtGlobal>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ShortUnits {

// The n bytes at in widened to as many units at out; false (out then holds something
// unspecified) when one of them is beyond ASCII.
inline bool widenAscii(const char *in, qsizetype n, char16_t *out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (n >= 8 && n <= 16) {
        quint64 first, last;
        std::memcpy(&first, in, 8);
        std::memcpy(&last, in + n - 8, 8);
        if ((first | last) & 0x8080808080808080ull) return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(_mm_cvtsi64_si128(qint64(first)), zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + n - 8),
                         _mm_unpacklo_epi8(_mm_cvtsi64_si128(qint64(last)), zero));
        return true;
    }
    if (n >= 4 && n < 8) {
        quint32 first, last;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + n - 4, 4);
        if ((first | last) & 0x80808080u) return false;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(first)), zero));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + n - 4), _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(last)), zero));
        return true;
    }
#endif
    quint8 high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = quint8(in[i]);
        high |= b;
        out[i] = b;
    }
    return high < 0x80;
}

// Whether the n units at a and b are the same.
inline bool same(const char16_t *a, const char16_t *b, qsizetype n)
{
    const auto equal8 = [](const void *x, const void *y) {
        quint64 u, v;
        std::memcpy(&u, x, 8);
        std::memcpy(&v, y, 8);
        return u == v;
    };
    if (n >= 4 && n <= 8) return equal8(a, b) && equal8(a + n - 4, b + n - 4);
    if (n > 8 && n <= 16)
        return equal8(a, b) && equal8(a + 4, b + 4) && equal8(a + n - 8, b + n - 8) && equal8(a + n - 4, b + n - 4);
    if (n < 4) {
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    return std::memcmp(a, b, size_t(n) * sizeof(char16_t)) == 0;
}

// The n units at from copied to to (the two do not overlap).
inline void copy(char16_t *to, const char16_t *from, qsizetype n)
{
    const auto copy8 = [](void *x, const void *y) {
        quint64 u;
        std::memcpy(&u, y, 8);
        std::memcpy(x, &u, 8);
    };
    if (n >= 4 && n <= 8) {
        copy8(to, from);
        copy8(to + n - 4, from + n - 4);
    } else if (n < 4) {
        for (qsizetype i = 0; i < n; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, size_t(n) * sizeof(char16_t));
    }
}

} // namespace ShortUnits
