/*
 * Cuts directory text without copying it: split() divides a line into column views and cut()
 * shortens a text to a byte limit.
 */
#include "DirectoryLines.h"

#include "base/TextUtil.h"

namespace DirectoryLines {

qsizetype split(QByteArrayView line, QByteArrayView *pieces, qsizetype maxPieces)
{
    const char *p = line.data();
    const char *const end = p + line.size();
    qsizetype n = 0;
    bool more = p < end; // an empty line has no piece; a line ending in "|" has an empty last one
    while (more && n < maxPieces) {
        const char *const start = p;
        const char *from = p;
        while (from < end && static_cast<unsigned char>(*from) <= 32) ++from;
        // A closed quote only moves the search for the bar past it: "a|b"|c gives "a|b" and c.
        // Without a closing quote the search starts at the quote itself, as for plain text.
        if (from < end && (*from == '"' || *from == '\'')) {
            if (const void *close = std::memchr(from + 1, *from, size_t(end - from - 1)))
                from = static_cast<const char *>(close) + 1;
        }
        const void *bar = std::memchr(from, '|', size_t(end - from));
        const char *const stop = bar ? static_cast<const char *>(bar) : end;
        pieces[n++] = TextUtil::trimmed(QByteArrayView(start, stop - start));
        more = bar != nullptr;
        p = bar ? stop + 1 : end;
    }
    return n;
}

QByteArrayView cut(QByteArrayView text, qsizetype maxBytes)
{
    if (text.size() <= maxBytes) return text;
    qsizetype used = 0;
    while (used < text.size()) {
        // A high byte takes its successor along: two Korean characters cut to 3 bytes leave 2.
        const qsizetype step = (static_cast<unsigned char>(text[used]) >= 0x80 && used + 1 < text.size()) ? 2 : 1;
        if (used + step > maxBytes) break;
        used += step;
    }
    return text.first(used);
}

} // namespace DirectoryLines
