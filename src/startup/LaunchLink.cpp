#include "LaunchLink.h"

#include "base/HexDigits.h"
#include "base/TextUtil.h"

#include <QStringDecoder>
#include <array>

namespace LaunchLink {

namespace {

constexpr std::array<QLatin1StringView, 4> kNames{QLatin1StringView("key"), QLatin1StringView("pass"),
                                                  QLatin1StringView("dir"), QLatin1StringView("role")};

// Scheme and host are case-insensitive in a URL; browsers and desktops may change
// their case, never that of the values.
constexpr QLatin1StringView kPrefix{"orvanta-console://launch"};

// Percent-decoded as UTF-8. A "+" stays a "+": the page percent-encodes its values,
// so a "+" in a link is one the caller meant.
std::optional<QString> decodedValue(QStringView raw)
{
    const QByteArray text = raw.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexDigits::value(text[i + 1]), lo = HexDigits::value(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes += char(hi * 16 + lo);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString value = utf8.decode(bytes);
    if (utf8.hasError() || value.isEmpty() || value.size() > kMaxValueLength ||
        TextUtil::firstControl(value) >= 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QStringList> arguments(QStringView link)
{
    if (link.size() > kMaxLinkLength || !link.startsWith(kPrefix, Qt::CaseInsensitive)) return std::nullopt;
    QStringView rest = link.mid(kPrefix.size());
    if (rest.startsWith(u'/')) rest = rest.mid(1); // "launch/?" as some desktops write it
    if (!rest.startsWith(u'?')) return std::nullopt;
    rest = rest.mid(1);
    // A fragment is the page's own business, never part of a value.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) rest = rest.first(hash);

    QStringList values(int(kNames.size()));
    for (QStringView pair : rest.split(u'&')) {
        if (pair.isEmpty()) continue;
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0) return std::nullopt;
        const QStringView name = pair.first(eq);
        qsizetype slot = -1;
        for (qsizetype i = 0; i < qsizetype(kNames.size()); ++i)
            if (name == kNames[size_t(i)]) slot = i;
        if (slot < 0 || !values[slot].isEmpty()) return std::nullopt;
        const std::optional<QString> value = decodedValue(pair.mid(eq + 1));
        if (!value) return std::nullopt;
        values[slot] = *value;
    }
    for (const QString &v : values)
        if (v.isEmpty()) return std::nullopt;
    return values;
}

} // namespace LaunchLink
