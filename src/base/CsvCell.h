#pragma once
// Cells of the CSV files the console writes. Their texts come from people and the
// bridge, and a spreadsheet runs a cell starting with "=", "+", "-" or "@" (and, in
// some, a leading tab or CR) as a formula.
#include <QString>
#include <QStringView>

namespace CsvCell {

// Whether a spreadsheet would take the text for a formula.
bool runsAsFormula(QStringView text);
// The text marked with a leading "'" when a spreadsheet would take it for a formula.
QString keptAsText(const QString &text);
// Appends the cell quoted ("" inside), marked as above where needed.
void appendQuoted(QString &out, QStringView text);

} // namespace CsvCell
