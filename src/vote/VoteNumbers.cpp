#include "VoteNumbers.h"

#include "vote/VoteTable.h"

#include <cmath>

namespace VoteNumbers {

qint64 power(int base, int exponent)
{
    qint64 r = 1;
    for (int i = 0; i < exponent; ++i)
        r *= base;
    return r;
}

double roundTo(double x, int decimals)
{
    const double factor = double(power(10, decimals));
    const double r = x >= 0 ? std::trunc(x * factor + 0.5) / factor : std::trunc(x * factor - 0.5) / factor;
    return (r >= -0.00000001 && r <= 0.00000001) ? 0.0 : r;
}

std::vector<double> shares(const VoteTable &table)
{
    const qint64 total = table.total();
    std::vector<double> out;
    out.reserve(size_t(table.size()));
    for (const VoteRow &row : table.rows())
        out.push_back(total == 0 ? 0.0 : roundTo(double(row.ChoiceCount) / double(total) * 100.0, 2));
    return out;
}

namespace {
QString groupDigits(const QString &digits, const QString &separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits.at(i);
    }
    return out;
}
} // namespace

QString grouped(qint64 value, const QLocale &locale)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    return (value < 0 ? QStringLiteral("-") : QString()) + groupDigits(digits, locale.groupSeparator());
}

QString groupedTwoDecimals(double value, const QLocale &locale)
{
    QString fixed = QString::number(std::fabs(value), 'f', 2); // "1234.50"
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const bool negative = value < 0 && fixed != QLatin1String("0.00");
    return (negative ? QStringLiteral("-") : QString()) +
           groupDigits(fixed.left(dot), locale.groupSeparator()) + locale.decimalPoint() + fixed.mid(dot + 1);
}

} // namespace VoteNumbers
