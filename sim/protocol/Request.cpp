/*
 * Gives checked access to the fields of one received envelope. The typed readers go through
 * field(), which trims what raw() returns, and raw() does the range check for them. The views
 * point into the envelope this object holds, so they must not outlive it.
 */
#include "protocol/Request.h"

#include "base/Cp949.h"
#include "wire/WideText.h"
#include "base/ConsoleError.h"
#include "base/TextUtil.h"

namespace sim {

Request::Request(QByteArray envelope) : m_fields(std::move(envelope)) {}

QByteArrayView Request::family() const
{
    const QByteArrayView cmd = command();
    const qsizetype dot = cmd.indexOf('.');
    // Everything before the first dot: "A.B.C" gives "A", and a command without a dot is its own
    // family.
    return dot < 0 ? cmd : cmd.first(dot);
}

QByteArrayView Request::raw(qsizetype index) const
{
    if (index < 0 || index >= m_fields.count()) return {};
    return m_fields.raw(index);
}

QByteArrayView Request::field(qsizetype index) const
{
    return TextUtil::trimmed(raw(index));
}

QString Request::text(qsizetype index) const
{
    return Cp949::decode(field(index));
}

std::optional<int> Request::integer(qsizetype index) const
{
    int value = 0;
    if (!TextUtil::tryToInt(field(index), value)) return std::nullopt;
    return value;
}

std::optional<QString> Request::wide(qsizetype index) const
{
    try {
        return WideText::decode(field(index));
    } catch (const ConsoleError &) {
        return std::nullopt;
    }
}

std::optional<QStringList> Request::batch(qsizetype countIndex) const
{
    const std::optional<int> n = integer(countIndex);
    if (!n || *n <= 0) return std::nullopt;
    QStringList ids;
    const qsizetype available = count() - (countIndex + 1);
    // The sender's count is capped by the fields really present, so a huge count reserves no
    // memory. With 8 fields and a count of 5 in field 5, available is 8 - 6 = 2 and two ids are
    // read. Blank ids are skipped too, so the result may be an empty list, which is not a refusal.
    const qsizetype take = std::min<qsizetype>(*n, std::max<qsizetype>(available, 0));
    ids.reserve(take);
    for (qsizetype i = 0; i < take; ++i) {
        const QString id = text(countIndex + 1 + i);
        if (!id.isEmpty()) ids.append(id);
    }
    return ids;
}

} // namespace sim
