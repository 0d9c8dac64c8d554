/*
 * Guards CSV cells against being run as formulas: one test of the first character decides, for
 * both ways of writing a cell, whether an apostrophe goes in front.
 */
#include "CsvCell.h"

namespace CsvCell {

bool runsAsFormula(QStringView text)
{
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

QString keptAsText(const QString &text)
{
    if (runsAsFormula(text)) return QLatin1Char('\'') + text;
    return text;
}

void appendQuoted(QString &out, QStringView text)
{
    out += QLatin1Char('"');
    if (runsAsFormula(text)) out += QLatin1Char('\'');
    // Runs between quotes go in whole; each quote is doubled.
    for (qsizetype from = 0;;) {
        const qsizetype quote = text.indexOf(QLatin1Char('"'), from);
        // The run includes its quote, so with the one added below a"b comes out as "a""b".
        out += text.mid(from, quote < 0 ? text.size() - from : quote + 1 - from);
        if (quote < 0) break;
        out += QLatin1Char('"');
        from = quote + 1;
    }
    out += QLatin1Char('"');
}

} // namespace CsvCell
