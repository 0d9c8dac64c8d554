#include "WideText.h"

#include "base/ConsoleError.h"
#include "base/HexDigits.h"

namespace WideText {

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 4);
    for (QChar ch : text) {
        const quint8 hi = ch.unicode() >> 8, lo = ch.unicode() & 0xFF;
        auto pair = [&out](quint8 v) { HexDigits::appendPair(out, v); };
        if (hi == 0) {
            pair(lo);
            out.append("F8", 2);
        } else if (lo == 0) {
            pair(hi);
            out.append("F7", 2);
        } else {
            pair(lo);
            pair(hi);
        }
    }
    return out;
}

ConsoleError notWideText(QByteArrayView wire)
{
    return ConsoleError::conversion(QStringLiteral("'%1' is not a valid wide text")
                                        .arg(QString::fromLatin1(wire.first(std::min<qsizetype>(64, wire.size())).toByteArray())));
}

bool isWideText(QByteArrayView wire)
{
    // Only whole groups are decoded: a trailing part group is never looked at.
    const qsizetype hexChars = decodedLength(wire) * 4;
    for (qsizetype i = 0; i < hexChars; ++i)
        if (HexDigits::value(wire[i]) < 0) return false;
    return true;
}

static int pairValue(const char *p, QByteArrayView wire)
{
    const int a = HexDigits::value(p[0]), b = HexDigits::value(p[1]);
    if (a < 0 || b < 0) throw notWideText(wire);
    return a * 16 + b;
}

qsizetype decodedLength(QByteArrayView wire)
{
    return wire.size() / 4;
}

void decodeInto(QByteArrayView wire, char16_t *out)
{
    const qsizetype groups = decodedLength(wire);
    for (qsizetype i = 0; i < groups; ++i) {
        const char *g = wire.data() + 4 * i;
        const int a = pairValue(g, wire);
        const int b = pairValue(g + 2, wire);
        if (g[2] == 'F' && g[3] == '8')
            out[i] = char16_t(a);
        else if (!(g[2] == 'F' && g[3] == '7'))
            out[i] = char16_t((b << 8) | a);
        else
            out[i] = char16_t(a << 8);
    }
}

QString decode(QByteArrayView wire)
{
    QString out(decodedLength(wire), Qt::Uninitialized);
    decodeInto(wire, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

} // namespace WideText
