#include "CsvCell.h"

namespace CsvCell {

QString keptAsText(const QString &text)
{
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())) return QLatin1Char('\'') + text;
    return text;
}

} // namespace CsvCell
