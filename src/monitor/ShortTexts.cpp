#include "ShortTexts.h"

#include <QHash>
#include <array>

namespace ShortTexts {

namespace {
constexpr qsizetype kMaxLength = 4;
constexpr qsizetype kPoolLimit = 4096;

bool isShortAscii(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxLength) return false;
    for (QChar c : text)
        if (c.unicode() >= 128) return false;
    return true;
}
} // namespace

QString shared(const QString &text)
{
    if (!isShortAscii(text)) return text;
    if (text.size() == 1) {
        static const std::array<QString, 128> single = [] {
            std::array<QString, 128> a;
            for (int c = 0; c < 128; ++c) a[size_t(c)] = QString(QChar(c));
            return a;
        }();
        return single[text.front().unicode()];
    }
    static QHash<QString, QString> pool;
    const auto it = pool.constFind(text);
    if (it != pool.cend()) return *it;
    if (pool.size() < kPoolLimit) pool.insert(text, text);
    return text;
}

} // namespace ShortTexts
