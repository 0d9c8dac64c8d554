#include "Cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Cp949 {

// ICU's "CP949" is IBM's code page of that number, which lacks the extended
// Hangul syllables; the console's code page is the Windows one.
static constexpr const char *kCodecName = "windows-949";

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

QString decode(QByteArrayView bytes)
{
    if (isAscii(bytes)) return QString::fromLatin1(bytes.data(), bytes.size());
    // One stateless decoder per thread (opening the code page is the costly part), its
    // state cleared before every text: a broken lead byte at the end of one text must
    // never leak into the next.
    thread_local QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    decoder.resetState();
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLatin1();
    thread_local QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    encoder.resetState();
    return encoder.encode(text);
}

static qsizetype charWidth(char32_t ucs)
{
    if (ucs < 0x80) return 1;
    // Everything in CP949 beyond ASCII takes two bytes; a character outside the
    // code page is written as a one-byte "?" but counting it as two stays on the safe side.
    return 2;
}

qsizetype byteWidth(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        n += charWidth(c.unicode());
    }
    return n;
}

qsizetype fittingLength(QStringView text, qsizetype maxBytes)
{
    if (maxBytes <= 0) return 0;
    if (text.size() * 2 <= maxBytes) return text.size(); // fits even if every character is wide
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype step = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const qsizetype w = charWidth(c.unicode());
        if (used + w > maxBytes) return i;
        used += w;
        i += step - 1;
    }
    return text.size();
}

QString cutToWidth(const QString &text, qsizetype maxBytes)
{
    const qsizetype n = fittingLength(text, maxBytes);
    return n == text.size() ? text : text.left(n);
}

} // namespace Cp949
