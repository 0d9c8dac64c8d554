#pragma once
// How the directory server's answers are cut: lines at CR LF, lone CR or lone LF,
// columns at "|". Works on the CP949 bytes: none of the separators can be the
// second byte of a Korean character, so nothing is decoded to find them.
#include <QByteArrayView>
#include <cstring>

namespace DirectoryLines {

// Calls line(view) for every line of the body; a break after the last line adds no
// line. Each separator is searched for once, however the lines end.
template <typename F> void forEachLine(QByteArrayView body, F &&line)
{
    const char *p = body.data();
    const char *const end = p + body.size();
    auto next = [end](const char *from, char c) {
        const void *hit = std::memchr(from, c, size_t(end - from));
        return hit ? static_cast<const char *>(hit) : end;
    };
    const char *lf = p < end ? next(p, '\n') : end;
    const char *cr = p < end ? next(p, '\r') : end;
    while (p < end) {
        if (lf < p) lf = next(p, '\n');
        if (cr < p) cr = next(p, '\r');
        const char *stop = cr < lf ? cr : lf;
        line(QByteArrayView(p, stop - p));
        if (stop == end) break;
        p = stop + 1;
        if (stop == cr && p == lf) p = lf + 1; // CR LF ends one line
    }
}

// Cuts a line into its pieces, each trimmed, and returns how many there are, at
// most maxPieces (columns beyond are not read). Empty columns give empty pieces, the
// last one too: "…|메모|" ends in an empty fourth remark, not in a person short of a
// column. An empty line has no piece at all. A piece that starts with a quote
// keeps every "|" up to the matching quote, quotes included; a quote anywhere else
// (an apostrophe in a name) is an ordinary character.
qsizetype split(QByteArrayView line, QByteArrayView *pieces, qsizetype maxPieces);

// The longest start of a CP949 text that fits in maxBytes, never half a character.
QByteArrayView cut(QByteArrayView text, qsizetype maxBytes);

} // namespace DirectoryLines
