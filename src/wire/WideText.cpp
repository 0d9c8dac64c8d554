#include "WideText.h"

#include "base/ConsoleError.h"
#include "base/HexDigits.h"

#include <array>
#include <cstring>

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

namespace {
// Two upper-case digits of each byte, the first in the low byte, as they stand in memory.
constexpr std::array<quint16, 256> kDigitPairs = [] {
    std::array<quint16, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[size_t(b)] = quint16(quint8(HexDigits::kUpper[b >> 4]) | quint8(HexDigits::kUpper[b & 0x0F]) << 8);
    return t;
}();
constexpr quint32 kZeroHigh = quint32('F' | '8' << 8) << 16, kZeroLow = quint32('F' | '7' << 8) << 16;
} // namespace

bool encodes(QStringView text, QByteArrayView wire)
{
    if (wire.size() != 4 * text.size()) return false;
    const char *w = wire.data();
    for (qsizetype i = 0; i < text.size(); ++i, w += 4) {
        const char16_t u = text[i].unicode();
        const quint8 hi = quint8(u >> 8), lo = quint8(u);
        // A unit whose high byte reads as a marker ("F8", "F7") comes back as another:
        // no bytes stand for it.
        if (lo != 0 && (hi == 0xF8 || hi == 0xF7)) return false;
        const quint32 expected = hi == 0   ? kDigitPairs[lo] | kZeroHigh
                                 : lo == 0 ? kDigitPairs[hi] | kZeroLow
                                           : kDigitPairs[lo] | quint32(kDigitPairs[hi]) << 16;
        quint32 got;
        std::memcpy(&got, w, sizeof got);
        if (got != expected) return false;
    }
    return true;
}

ConsoleError notWideText(QByteArrayView wire)
{
    return ConsoleError::conversion(QStringLiteral("'%1' is not a valid wide text")
                                        .arg(QString::fromLatin1(wire.first(std::min<qsizetype>(64, wire.size())).toByteArray())));
}

qsizetype decodedLength(QByteArrayView wire)
{
    return wire.size() / 4;
}

// False at the first group that is not hexadecimal.
namespace {
// Digit values by byte, -1 for a byte that is no hex digit: names and phones of every
// participant update are decoded here, four digits a character.
constexpr std::array<qint8, 256> kDigitValues = [] {
    std::array<qint8, 256> t{};
    for (int c = 0; c < 256; ++c) t[size_t(c)] = qint8(HexDigits::value(char(c)));
    return t;
}();
} // namespace

static bool decodeUnits(QByteArrayView wire, char16_t *out)
{
    const qsizetype groups = decodedLength(wire);
    const auto *g = reinterpret_cast<const quint8 *>(wire.data());
    for (qsizetype i = 0; i < groups; ++i, g += 4) {
        const int a0 = kDigitValues[g[0]], a1 = kDigitValues[g[1]];
        const int b0 = kDigitValues[g[2]], b1 = kDigitValues[g[3]];
        if ((a0 | a1 | b0 | b1) < 0) return false;
        const int a = a0 * 16 + a1, b = b0 * 16 + b1;
        if (g[2] == 'F' && g[3] == '8')
            out[i] = char16_t(a);
        else if (!(g[2] == 'F' && g[3] == '7'))
            out[i] = char16_t((b << 8) | a);
        else
            out[i] = char16_t(a << 8);
    }
    return true;
}

void decodeInto(QByteArrayView wire, char16_t *out)
{
    if (!decodeUnits(wire, out)) throw notWideText(wire);
}

QString decode(QByteArrayView wire)
{
    QString out(decodedLength(wire), Qt::Uninitialized);
    decodeInto(wire, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

std::optional<QString> tryDecode(QByteArrayView wire)
{
    QString out(decodedLength(wire), Qt::Uninitialized);
    if (!decodeUnits(wire, reinterpret_cast<char16_t *>(out.data()))) return std::nullopt;
    return out;
}

} // namespace WideText
