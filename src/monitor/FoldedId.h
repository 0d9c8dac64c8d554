#pragma once
// Participant ids compared without regard to letter case, hashed without building a
// folded copy: ids are looked up on the hot path, where an allocation per message
// would show. Transparent, so an id still in a message's bytes (a QStringView over
// scratch space) finds its entry without a QString of its own.
#include <QString>
#include <QStringView>

struct FoldedIdHash
{
    using is_transparent = void;
    size_t operator()(QStringView id) const noexcept
    {
        size_t h = 1469598103934665603ull;
        for (QChar c : id) {
            char16_t u = c.unicode();
            u = u < 128 ? char16_t((u >= 'A' && u <= 'Z') ? u + 32 : u) : c.toCaseFolded().unicode();
            h = (h ^ u) * 1099511628211ull;
        }
        return h;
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
