#pragma once
// Participant ids compared without regard to letter case, hashed without building a
// folded copy: the recorders look ids up on the hot path, where an allocation per
// change would show.
#include <QString>

struct FoldedIdHash
{
    size_t operator()(const QString &id) const noexcept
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
    bool operator()(const QString &a, const QString &b) const noexcept
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }
};
