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
    // Adding 0.5 and truncating rounds twice (0.49999999999999994 + 0.5 is 1.0): round
    // the product once, and where it sits on a half, let the product's own rounding
    // error (exact through fma) say on which side of the half x really lies.
    const double p = x * factor;
    const double error = std::fma(x, factor, -p);
    double r = std::round(p);
    if (std::fabs(p - std::trunc(p)) == 0.5 && error != 0 && (error < 0) == (p > 0)) r = std::trunc(p);
    r /= factor;
    return (r >= -0.00000001 && r <= 0.00000001) ? 0.0 : r;
}

qint64 shareHundredths(int count, qint64 total)
{
    if (total == 0) return 0;
    // Binary fractions cannot hold 23/160 * 100 = 14.375 exactly, so a floating-point
    // share lands just below the half and rounds down; integers keep the half exact.
    const qint64 n = qint64(count) * 10000;
    const bool negative = (n < 0) != (total < 0);
    const qint64 num = n < 0 ? -n : n, den = total < 0 ? -total : total;
    const qint64 q = num / den, rest = num % den;
    const qint64 rounded = rest >= den - rest ? q + 1 : q; // rest >= den / 2, without overflow
    return negative ? -rounded : rounded;
}

std::vector<double> shares(const VoteTable &table)
{
    const qint64 total = table.total();
    std::vector<double> out;
    out.reserve(size_t(table.size()));
    for (const VoteRow &row : table.rows())
        out.push_back(double(shareHundredths(row.ChoiceCount, total)) / 100.0);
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
