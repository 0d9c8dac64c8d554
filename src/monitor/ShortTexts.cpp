#include "ShortTexts.h"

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

// Open addressing over a fixed table twice the pool's bound: a lookup is a multiply
// and, nearly always, one key compared. Keys are never zero, so zero marks a free slot.
class Pool
{
public:
    const QString *find(quint32 key) const
    {
        for (quint32 i = slot(key);; i = (i + 1) & kMask) {
            if (m_keys[i] == key) return &m_texts[i];
            if (m_keys[i] == 0) return nullptr;
        }
    }
    void insert(quint32 key, const QString &text)
    {
        if (m_size >= kPoolLimit) return;
        quint32 i = slot(key);
        while (m_keys[i] != 0) i = (i + 1) & kMask;
        m_keys[i] = key;
        m_texts[i] = text;
        ++m_size;
    }

private:
    static constexpr quint32 kSlots = 2 * kPoolLimit;
    static constexpr quint32 kMask = kSlots - 1;
    static_assert((kSlots & kMask) == 0, "a power of two");
    static quint32 slot(quint32 key) { return (key * 2654435761u) >> 19 & kMask; }
    std::array<quint32, kSlots> m_keys{};
    std::array<QString, kSlots> m_texts;
    qsizetype m_size = 0;
};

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
    static Pool pool;
    if (const QString *text = pool.find(key)) return *text;
    QString text = make();
    pool.insert(key, text);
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
