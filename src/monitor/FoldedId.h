#pragma once
// Participant ids compared without regard to letter case, hashed without building a
// folded copy: ids are looked up on the hot path, where an allocation per message
// would show. Transparent, so an id still in a message's bytes (a QStringView over
// scratch space) finds its entry without a QString of its own.
#include <QString>
#include <QStringView>

#include <cstring>

namespace FoldedIdWords {
// Four UTF-16 units as one word: ids are compared and hashed a word at a time.
inline quint64 at(const char16_t *p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return word;
}
} // namespace FoldedIdWords

struct FoldedIdHash
{
    using is_transparent = void;
    size_t operator()(QStringView id) const noexcept
    {
        // Four characters at a time, the last four overlapping the word before when the
        // length is not a multiple of four. Every ASCII character has bit 5 set, which
        // drops a letter's case (and makes "@" and "`" share a hash, which the comparison
        // tells apart); a character beyond ASCII is case folded first, so that an id
        // matching under folding ("\u212A" and "k") hashes alike.
        const qsizetype n = id.size();
        const char16_t *p = id.utf16();
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n);
        auto mix = [&h](quint64 word) {
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        };
        if (n >= 4) {
            for (qsizetype i = 0; i + 4 < n; i += 4)
                mix(foldedWord(p + i));
            mix(foldedWord(p + n - 4));
        } else if (n > 0) {
            quint64 word = 0;
            for (qsizetype j = 0; j < n; ++j)
                word |= quint64(fold(p[j])) << (16 * j);
            mix(word);
        }
        // Every bit of the result depends on every character: a table that keeps only
        // the low half, or only a few bits, still tells ids apart.
        h *= 0xC4CEB9FE1A85EC53ull;
        return size_t(h ^ (h >> 29));
    }

private:
    static quint64 foldedWord(const char16_t *p)
    {
        const quint64 word = FoldedIdWords::at(p);
        if ((word & 0xFF80FF80FF80FF80ull) == 0) return word | 0x0020002000200020ull;
        quint64 folded = 0;
        for (int j = 0; j < 4; ++j)
            folded |= quint64(fold(p[j])) << (16 * j);
        return folded;
    }
    static char16_t fold(char16_t u)
    {
        if (u >= 128) u = QChar(u).toCaseFolded().unicode();
        return u < 128 ? char16_t(u | 0x20) : u;
    }
};

struct FoldedIdEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept
    {
        // Ids are short, ASCII, and nearly always met in the case they were first met in:
        // compared a word at a time while they match exactly, then letter by letter, and
        // handed to the full case folding only from the first character beyond ASCII.
        const qsizetype n = a.size();
        if (n != b.size()) return false;
        const char16_t *x = a.utf16(), *y = b.utf16();
        qsizetype i = 0;
        if (n >= 4) {
            while (i + 4 < n && FoldedIdWords::at(x + i) == FoldedIdWords::at(y + i))
                i += 4;
            if (i + 4 >= n && FoldedIdWords::at(x + n - 4) == FoldedIdWords::at(y + n - 4)) return true;
        }
        for (; i < n; ++i) {
            const char16_t c = x[i], d = y[i];
            if (c == d) continue;
            if ((c | d) >= 128) return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
            if ((c | 0x20) != (d | 0x20) || (c | 0x20) < 'a' || (c | 0x20) > 'z') return false;
        }
        return true;
    }
};
