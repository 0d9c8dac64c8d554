/*
 * Writes local time followed by the sign, hours and minutes of its offset: -12600 seconds make 210
 * minutes, hence "-03:30".
 */
#include "OffsetTime.h"

#include <cstdlib>

namespace OffsetTime {

QString text(const QDateTime &t)
{
    const QDateTime local = t.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace OffsetTime
