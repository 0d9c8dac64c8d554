/*
 * Scrambles text into hex pairs and back with a 16-bit key that moves on after each byte. Both
 * directions feed the key with the scrambled byte, so they stay in step as long as they begin with
 * the same start key.
 */
#include "LaunchCipher.h"

#include "base/Cp949.h"
#include "base/ConsoleError.h"
#include "base/HexDigits.h"

namespace LaunchCipher {

static quint16 nextKey(quint16 key, quint8 scrambled)
{
    // The largest value, (65535 + 255) * 9873 + 29153, fits in 32 bits, so the mask alone does the
    // wrapping.
    return quint16((quint32(key + scrambled) * 9873u + 29153u) & 0xFFFFu);
}

QString decode(QByteArrayView text, quint16 startKey)
{
    const qsizetype n = text.size() / 2;
    QByteArray plain;
    plain.resize(n);
    quint16 key = startKey;
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = HexDigits::value(text[2 * i]), lo = HexDigits::value(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw ConsoleError::conversion(
                QStringLiteral("'%1' is not a valid hex value")
                    .arg(QString::fromLatin1(text.sliced(2 * i, 2).toByteArray())));
        const quint8 c = quint8(hi * 16 + lo);
        plain[i] = char(c ^ quint8(key >> 8));
        key = nextKey(key, c);
    }
    return Cp949::decode(plain);
}

QByteArray encode(const QString &plainText, quint16 startKey)
{
    const QByteArray plain = Cp949::encode(plainText);
    QByteArray out;
    out.reserve(plain.size() * 2);
    quint16 key = startKey;
    for (char p : plain) {
        // From key 9847 (0x2677), 'A' gives 0x41 ^ 0x26 = 0x67; the next key is (9847 + 103) *
        // 9873 + 29153 modulo 65536 = 27039.
        const quint8 c = quint8(p) ^ quint8(key >> 8);
        HexDigits::appendPair(out, c);
        key = nextKey(key, c);
    }
    return out;
}

} // namespace LaunchCipher
