/*
 * Copies a text one code point at a time into a bounded single line. Each passes the replacements
 * first, then the limit on stacked marks, and then counts towards whether the result is
 * right-to-left. The ellipsis and the isolating pair go on after the loop.
 */
#include "ReportText.h"

#include <algorithm>

namespace ReportText {

namespace {
bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString oneLine(const QString &text)
{
    // Counted in UTF-16 units of the result: a surrogate pair added at 255 still goes in whole and
    // makes it 257.
    constexpr qsizetype kLongest = 256;
    constexpr int kMarksOnALetter = 3;
    QString out;
    out.reserve(std::min(text.size(), kLongest) + 3);
    bool rightToLeft = false;
    int marks = 0;
    qsizetype i = 0;
    for (; i < text.size() && out.size() < kLongest; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD; // half of a pair
        }
        // A line feed becomes 0x2400 + 0x0A = 0x240A. The mask test further down finds the last
        // two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
        if (c < 0x20)
            c = 0x2400 + c;
        else if (c == 0x7F)
            c = 0x2421;
        else if (c == 0x85 || c == 0x2028 || c == 0x2029)
            c = 0x2424;
        else if (c >= 0x80 && c < 0xA0)
            c = 0xFFFD;
        else if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF))
            c = 0xFFFD; // not a character
        else if (isBidiControl(c))
            continue;
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) {
            if (++marks > kMarksOnALetter) continue;
        } else {
            marks = 0;
        }
        const QChar::Direction direction = QChar::direction(c);
        rightToLeft =
            rightToLeft || direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    if (i < text.size()) out += QChar(0x2026);
    // Isolates in the text itself were dropped in the loop, so this pair is the only one and stays
    // matched.
    if (rightToLeft) out = QChar(0x2068) + out + QChar(0x2069); // first strong isolate ... pop
    return out;
}

} // namespace ReportText
