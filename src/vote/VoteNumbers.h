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
// x rounded to d decimals, half away from zero; a result within 1e-8 of zero is 0.
double roundTo(double x, int decimals);

// Share of each row in percent, rounded to two decimals. With no votes counted at
// all every share is 0, not a division by zero.
std::vector<double> shares(const VoteTable &table);

QString grouped(qint64 value, const QLocale &locale);            // "#,##0"
QString groupedTwoDecimals(double value, const QLocale &locale); // "#,##0.00"

} // namespace VoteNumbers
