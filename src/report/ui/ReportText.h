#pragma once
// Text the bridge or the directory gave (a name, a company, the conference's name, a
// vote's question and answers), made to stay on its one line in the order it was
// typed. A line break would push the rest onto the next row and a tab far to the
// right, so each control character is drawn as its picture ("␊" for a line feed,
// "␉" for a tab, "␤" for the other line breaks, "�" for the rest). Direction
// controls are dropped, so an override cannot show "gepj.exe" as "exe.jpeg", and a
// right-to-left text is isolated, so it cannot carry what follows it along. Beyond
// three combining marks on one letter the marks are dropped: they would climb into
// the row above. A text longer than any line is cut first; the line elides it.
#include <QString>

namespace ReportText {

QString oneLine(const QString &text);

} // namespace ReportText
