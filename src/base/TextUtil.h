#pragma once
// Small text operations with exact edges that the rest of the console relies on.
// Positions count characters; byte widths of the tables are Cp949::cutToWidth.
#include "base/ConsoleError.h"

#include <QByteArrayView>
#include <QString>

namespace TextUtil {

QString leftOf(const QString &text, qsizetype count);
QString rightOf(const QString &text, qsizetype count);
QString tokenBefore(const QString &text, QChar delimiter);
QString trimOrZero(const QString &text);
// Up to and including the last path separator ("/" or "\"); empty when there is none.
QString folderOf(const QString &path);
QString exeFolder();

// Removes every character of code 32 or less at both ends.
QString trimmed(const QString &text);
QByteArrayView trimmedEnds(QByteArrayView bytes);
// Whether the bytes are this one character: a flag field ("1") is read for every
// participant message, without a call to compare memory.
inline bool isChar(QByteArrayView bytes, char c)
{
    return bytes.size() == 1 && bytes.front() == c;
}

// Asked of nearly every received field, which has no space at either end: that case
// answers here.
inline QByteArrayView trimmed(QByteArrayView bytes)
{
    if (bytes.isEmpty() || (quint8(bytes.front()) > 32 && quint8(bytes.back()) > 32)) return bytes;
    return trimmedEnds(bytes);
}

// Below 0x20, and 0x7F: what no text on the wire or in a line of a file may carry.
constexpr bool isControl(char16_t c) { return c < 0x20 || c == 0x7F; }
// The first control character of the text, or -1.
qsizetype firstControl(QStringView text);
// Every control character replaced, so that untrusted text shown in a box keeps its lines.
QString controlsReplaced(QString text, QChar with);

// Strict decimal conversion ("+"/"-" sign allowed, nothing else); throws ConsoleError (conversion).
int toInt(QByteArrayView text);
// The error toInt throws for this text, as a value for readers that do not throw.
ConsoleError notAnInteger(QByteArrayView text);
int toInt(const QString &text);
bool tryToInt(QByteArrayView text, int &value);

// Appends a non-negative number in decimal, zero-padded to at least width digits.
void appendPadded(QString &out, qint64 value, int width);
// "hh:mm:ss" of a duration, hours past 99 as they come; a negative one reads as zero.
QString clockDuration(qint64 ms);

} // namespace TextUtil
