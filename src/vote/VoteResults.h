#pragma once
// The results block the console appends to "vote_yyyymmdd.txt": the question, then
// one line per answer with its count and share, in CP949 with columns counted in
// bytes, every line ending with CR LF.
#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

class VoteTable;

namespace VoteResults {

QByteArray block(const QString &question, const VoteTable &table, const QLocale &locale);

// "%2s %-32s %5s  %5s", widths in CP949 bytes; a wider value is written whole.
QByteArray line(const QString &number, const QString &text, const QString &count, const QString &share);

QString fileName(const QDate &day); // "vote_yyyymmdd.txt"

// Appends the block to the day's file in the folder, creating it; returns the
// file's path. Throws ConsoleError (in/out), naming the file, when the block cannot be
// added whole; the file then keeps exactly what it held.
QString append(const QString &folder, const QDate &day, const QByteArray &block);

} // namespace VoteResults
