#pragma once
// The numbers of a vote result: each answer's share of all counted votes, rounded
// half away from zero, and the "#,##0" / "#,##0.00" forms with the locale's
// thousands separator and decimal point.
#include <QLocale>
#include <QString>
#include <vector>

class VoteTable;

namespace VoteNumbers {

// base multiplied exponent times into 1 (exponent 0 gives 1).
qint64 power(int base, int exponent);
// x rounded to d decimals, half away from zero, judged on x's exact value; a result
// within 1e-8 of zero is 0.
double roundTo(double x, int decimals);

// count of total in hundredths of a percent, rounded half away from zero in integer
// arithmetic: 23 of 160 is 1438 (14.375 % exactly). A total of 0 gives 0.
qint64 shareHundredths(int count, qint64 total);

// Share of each row in percent, to two decimals (shareHundredths / 100). With no
// votes counted at all every share is 0, not a division by zero.
std::vector<double> shares(const VoteTable &table);

QString grouped(qint64 value, const QLocale &locale);            // "#,##0"
QString groupedTwoDecimals(double value, const QLocale &locale); // "#,##0.00"

} // namespace VoteNumbers
