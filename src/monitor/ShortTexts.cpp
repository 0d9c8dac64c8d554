#include "ShortTexts.h"

#include <QHash>
#include <array>

namespace ShortTexts {

namespace {
constexpr qsizetype kMaxLength = 4;
constexpr qsizetype kPoolLimit = 4096;

// Up to four ASCII characters, none of them zero, packed into one key: the length is
// implied, so "1" and "1\0\0\0" cannot meet.
quint32 unit(QChar c) { return c.unicode(); }
quint32 unit(char c) { return quint8(c); }

template <typename Units> bool packedKey(Units text, quint32 &key)
{
    if (text.isEmpty() || text.size() > kMaxLength) return false;
    key = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const quint32 u = unit(text[i]);
        if (u == 0 || u >= 128) return false;
        key |= u << (8 * i);
    }
    return true;
}

QHash<quint32, QString> &pool()
{
    static QHash<quint32, QString> texts;
    return texts;
}

template <typename Make> QString pooled(quint32 key, Make make)
{
    if (key < 128) {
        // One character, the commonest code of all: a fixed table, no hashing.
        static const std::array<QString, 128> single = [] {
            std::array<QString, 128> a;
            for (char16_t c = 1; c < 128; ++c) a[c] = QString(QChar(c));
            return a;
        }();
        return single[key];
    }
    QHash<quint32, QString> &texts = pool();
    const auto it = texts.constFind(key);
    if (it != texts.cend()) return *it;
    QString text = make();
    if (texts.size() < kPoolLimit) texts.insert(key, text);
    return text;
}
} // namespace

QString shared(const QString &text)
{
    quint32 key;
    if (!packedKey(QStringView(text), key)) return text;
    return pooled(key, [&] { return text; });
}

QString shared(QStringView text)
{
    quint32 key;
    if (!packedKey(text, key)) return text.toString();
    return pooled(key, [&] { return text.toString(); });
}

QString sharedAscii(QByteArrayView ascii)
{
    quint32 key;
    if (!packedKey(ascii, key)) return QString::fromLatin1(ascii.data(), ascii.size());
    return pooled(key, [&] { return QString::fromLatin1(ascii.data(), ascii.size()); });
}

} // namespace ShortTexts
