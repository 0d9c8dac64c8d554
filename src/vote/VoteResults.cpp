/*
 * Lays out a vote's result as fixed-width text and appends it to a file named after the day. block
 * builds the heading and the rows through line, whose padding works on encoded bytes, and append
 * hands the finished bytes over in one piece.
 */
#include "VoteResults.h"

#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "base/SafeFileWrite.h"
#include "vote/VoteNumbers.h"
#include "vote/VoteTable.h"

#include <QDir>

namespace VoteResults {

namespace {
QByteArray padLeft(const QString &text, qsizetype width)
{
    // Encoded before measuring, because a Korean syllable takes two bytes: the heading "투표수" is 6
    // bytes, wider than its column of 5, and is written unpadded.
    const QByteArray bytes = Cp949::encode(text);
    return bytes.size() >= width ? bytes : QByteArray(width - bytes.size(), ' ') + bytes;
}

QByteArray padRight(const QString &text, qsizetype width)
{
    const QByteArray bytes = Cp949::encode(text);
    return bytes.size() >= width ? bytes : bytes + QByteArray(width - bytes.size(), ' ');
}
} // namespace

QByteArray line(const QString &number, const QString &text, const QString &count, const QString &share)
{
    return padLeft(number, 2) + ' ' + padRight(text, 32) + ' ' + padLeft(count, 5) + "  " + padLeft(share, 5);
}

QByteArray block(const QString &question, const VoteTable &table, const QLocale &locale)
{
    const QByteArray crlf("\r\n");
    const QByteArray equals(56, '='), minus(56, '-');
    QByteArray out;
    // The leading empty line sets this block apart from an earlier one in the same file.
    out += crlf;
    out += Cp949::encode(QStringLiteral("투표결과")) + crlf;
    out += equals + crlf;
    out += crlf;
    out += Cp949::encode(question) + crlf;
    out += crlf;
    out += equals + crlf;
    out += line(QStringLiteral("No"), QStringLiteral("답변내용"), QStringLiteral("투표수"),
                QStringLiteral("%")) +
           crlf;
    out += minus + crlf;
    // Computed once for the whole table; shares[i] belongs to row i, so both must be walked in the
    // same order.
    const std::vector<double> shares = VoteNumbers::shares(table);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const VoteRow &row = table.at(i);
        // With a comma as separator "1,234" just fills the count column, while "12,345" pushes the
        // share one place to the right.
        out +=
            line(QString::number(row.no_seq), row.ChoiceText, VoteNumbers::grouped(row.ChoiceCount, locale),
                 VoteNumbers::groupedTwoDecimals(shares[size_t(i)], locale)) +
            crlf;
    }
    out += equals + crlf;
    return out;
}

QString fileName(const QDate &day)
{
    return QStringLiteral("vote_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

QString append(const QString &folder, const QDate &day, const QByteArray &block)
{
    const QString path = QDir(folder).filePath(fileName(day));
    // The day's earlier results stay as they were when this block cannot be added whole.
    const QString failed = SafeFileWrite::appendWhole(path, block);
    if (!failed.isEmpty()) throw ConsoleError::inOut(failed);
    return path;
}

} // namespace VoteResults
