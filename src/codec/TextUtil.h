#pragma once
// Small text operations with exact edges that the rest of the console relies on.
// Positions count characters; byte widths of the tables are Cp949::cutToWidth.
#include <QByteArrayView>
#include <QString>

namespace TextUtil {

QString LeftOf(const QString &text, qsizetype count);
QString RightOf(const QString &text, qsizetype count);
QString TokenBefore(const QString &text, QChar delimiter);
QString TrimOrZero(const QString &text);
// Up to and including the last path separator ("/" or "\"); empty when there is none.
QString FolderOf(const QString &path);
QString ExeFolder();

// Removes every character of code 32 or less at both ends.
QString trimmed(const QString &text);
QByteArrayView trimmed(QByteArrayView bytes);

// Strict decimal conversion ("+"/"-" sign allowed, nothing else); throws ConsoleError (conversion).
int toInt(QByteArrayView text);
int toInt(const QString &text);
bool tryToInt(QByteArrayView text, int &value);

} // namespace TextUtil
