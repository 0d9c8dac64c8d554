#pragma once
// A time as the report's files write it: local time with its offset from UTC always
// spelled out ("2026-12-12T10:00:00+09:00", "+00:00" too), so that a reader never has
// to guess the zone. Qt's own ISO form writes "Z" for a zero offset.
#include <QDateTime>
#include <QString>

namespace OffsetTime {

QString text(const QDateTime &t);

} // namespace OffsetTime
