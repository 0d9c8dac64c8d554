#pragma once
// The vote's results as a spreadsheet can open them: UTF-8 with a byte-order mark,
// CR LF, the question and the time on top, then one row per answer with its number,
// text, count and share. Numbers are plain ("1234", "33.33") so they stay numbers.
#include <QByteArray>
#include <QDateTime>
#include <QString>

class VoteTable;

namespace VoteCsv {

QByteArray encode(const QString &question, const VoteTable &table, const QDateTime &when);
// One field: quoted when it holds a comma, a quote, a line break or blanks at an end.
QString field(const QString &value);
// A typed text that a spreadsheet would take for a formula, marked to stay text.
QString text(const QString &typed);

QString defaultFileName(const QDateTime &when); // "vote_yyyyMMdd_HHmmss.csv"

// Replaces the file whole; throws ConsoleError (in/out).
void write(const QString &path, const QByteArray &bytes);

} // namespace VoteCsv
