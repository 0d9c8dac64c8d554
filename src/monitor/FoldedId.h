#pragma once
// Participant ids compared without regard to letter case, hashed without building a
// folded copy: ids are looked up on the hot path, where an allocation per message
// would show. Transparent, so an id still in a message's bytes (a QStringView over
// scratch space) finds its entry without a QString of its own.
#include <QString>
#include <QStringView>

#include <cstring>

struct FoldedIdHash
{
    using is_transparent = void;
    size_t operator()(QStringView id) const noexcept
    {
        // Four characters at a time. Every ASCII character has bit 5 set, which drops a
        // letter's case (and makes "@" and "`" share a hash, which the comparison tells
        // apart); a character beyond ASCII is case folded first, so that an id matching
        // under folding ("\u212A" and "k") hashes alike.
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(id.size());
        const char16_t *p = id.utf16();
        for (qsizetype n = id.size(); n > 0; n -= 4, p += 4) {
            const qsizetype k = n < 4 ? n : 4;
            quint64 word = 0;
            if (k == 4)
                std::memcpy(&word, p, sizeof word);
            else
                for (qsizetype j = 0; j < k; ++j) word |= quint64(p[j]) << (16 * j);
            if ((word & 0xFF80FF80FF80FF80ull) == 0) {
                word |= 0x0020002000200020ull & ((k == 4 ? ~0ull : (quint64(1) << (16 * k)) - 1));
            } else {
                word = 0;
                for (qsizetype j = 0; j < k; ++j) word |= quint64(fold(p[j])) << (16 * j);
            }
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return size_t(h);
    }

private:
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
        // Ids are short and ASCII: compared here letter by letter, and handed to the
        // full case folding only from the first character beyond ASCII.
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            const char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x == y) continue;
            if ((x | y) >= 128) return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
            if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
        }
        return true;
    }
};
