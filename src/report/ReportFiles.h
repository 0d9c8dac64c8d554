#pragma once
// Where a meeting report goes and under which names: the PDF and, beside it, the
// same data as JSON. Every write replaces the file whole or leaves it as it was.
#include <QDate>
#include <QString>

class Dialogs;
struct MeetingSnapshot;

namespace ReportFiles {

// "회의보고서_{conference}_{yyyyMMdd}.pdf", the conference name made safe as a file name.
QString defaultFileName(const QString &confName, const QDate &date);
// The JSON's path beside the PDF's: the same name ending in ".json".
QString jsonPathFor(const QString &pdfPath);
// A name for the automatic save in the folder that does not replace an earlier
// report of the same day, its PDF or its JSON: "..._2.pdf", "..._3.pdf" when taken.
QString freshPathIn(const QString &folder, const QString &confName, const QDate &date);

// A save to pdfPath writes the JSON beside it too: when either file is already there,
// one question names every file that would be replaced ("아니요" preset). True when
// nothing is replaced or the operator agreed; false leaves both files alone.
bool mayReplace(const QString &pdfPath, Dialogs &dialogs);

// Writes the JSON; throws ConsoleError (in/out) naming the file when it cannot.
void writeJson(const QString &path, const MeetingSnapshot &s);
// Writes bytes whole; throws ConsoleError (in/out) naming the file when it cannot.
void writeWhole(const QString &path, const QByteArray &bytes);

} // namespace ReportFiles
