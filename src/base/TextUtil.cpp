/*
 * Cuts, trims, parses and formats short texts without keeping state between calls. Both throwing
 * integer readers rest on one strict parser that reports failure by its result, and they turn that
 * failure into a conversion error quoting at most 64 characters. Cutting and trimming hand back
 * the given text itself where nothing has to go.
 */
#include "TextUtil.h"

#include "base/ConsoleError.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace TextUtil {

QString leftOf(const QString &text, qsizetype count)
{
    if (count <= 0) return {};
    return count < text.size() ? text.left(count) : text;
}

QString rightOf(const QString &text, qsizetype count)
{
    if (count <= 0) return text.size() > count ? QString() : text;
    return text.size() > count ? text.right(count) : text;
}

QString tokenBefore(const QString &text, QChar delimiter)
{
    const qsizetype at = text.indexOf(delimiter);
    return at < 0 ? text : text.left(at);
}

QString trimmed(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= 32) ++b;
    while (e > b && text.at(e - 1).unicode() <= 32) --e;
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

QByteArrayView trimmedEnds(QByteArrayView bytes)
{
    qsizetype b = 0, e = bytes.size();
    while (b < e && static_cast<quint8>(bytes[b]) <= 32) ++b;
    while (e > b && static_cast<quint8>(bytes[e - 1]) <= 32) --e;
    // A view into the caller's bytes, not a copy: it is valid only as long as they are. Input of
    // nothing but blanks gives an empty view.
    return bytes.sliced(b, e - b);
}

QString trimOrZero(const QString &text)
{
    QString t = trimmed(text);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString folderOf(const QString &path)
{
    // A path may mix both separators: the later one counts, and -1 is left only when neither
    // occurs.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return at < 0 ? QString() : path.left(at + 1);
}

QString exeFolder()
{
    return folderOf(QCoreApplication::applicationFilePath());
}

// value is written only on success; after a failure it holds what it held before.
bool tryToInt(QByteArrayView text, int &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Nothing is left to read: the text was empty or a lone sign.
    if (i == text.size()) return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // One past the maximum is let through because the smallest int has that magnitude:
        // "-2147483648" passes, while "2147483648" is refused after the loop. Stopping here also
        // keeps a long run of digits from overflowing the 64-bit sum.
        if (v > qint64(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    value = int(v);
    return true;
}

int toInt(QByteArrayView text)
{
    int v = 0;
    if (!tryToInt(text, v)) throw notAnInteger(text);
    return v;
}

ConsoleError notAnInteger(QByteArrayView text)
{
    return ConsoleError::conversion(QStringLiteral("'%1' is not a valid integer value")
                                        .arg(QString::fromLatin1(text.first(std::min<qsizetype>(64, text.size())).toByteArray())));
}

int toInt(const QString &text)
{
    // Codes are a few characters: read them from a stack copy, not a converted one.
    char small[32];
    QByteArray large;
    QByteArrayView latin;
    if (text.size() <= qsizetype(sizeof small)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            // A character beyond ASCII becomes "?", which the parser refuses, so a narrowed code
            // can never pass for a digit.
            small[i] = u < 128 ? char(u) : '?';
        }
        latin = QByteArrayView(small, text.size());
    } else {
        large = text.toLatin1();
        latin = large;
    }
    int v = 0;
    if (!tryToInt(latin, v))
        throw ConsoleError::conversion(QStringLiteral("'%1' is not a valid integer value").arg(text.left(64)));
    return v;
}

qsizetype firstControl(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isControl(text.at(i).unicode())) return i;
    return -1;
}

QString controlsReplaced(QString text, QChar with)
{
    for (QChar &c : text)
        if (isControl(c.unicode())) c = with;
    return text;
}

void appendPadded(QString &out, qint64 value, int width)
{
    // Digits are gathered lowest first and appended in reverse; 20 places hold the 19 digits of
    // the largest qint64. 7 at width 2 gives "07", and 123 stays whole.
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 20);
    for (int i = n; i < width; ++i) out += QLatin1Char('0');
    while (n > 0) out += QChar(digits[--n]);
}

QString clockDuration(qint64 ms)
{
    // Part seconds are dropped: 3661999 ms become 3661 s, so 1 hour, 61 % 60 = 1 minute and 1
    // second, "01:01:01".
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    QString out;
    appendPadded(out, s / 3600, 2);
    out += QLatin1Char(':');
    appendPadded(out, (s / 60) % 60, 2);
    out += QLatin1Char(':');
    appendPadded(out, s % 60, 2);
    return out;
}

} // namespace TextUtil
