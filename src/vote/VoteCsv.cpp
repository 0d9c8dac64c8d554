/*
 * Builds the vote's result as CSV in memory, then writes it in one go. Typed texts pass through
 * text() first and every cell through field(), so quoting is applied last, over the finished cell.
 */
#include "VoteCsv.h"

#include "base/ConsoleError.h"
#include "base/CsvCell.h"
#include "base/SafeFileWrite.h"
#include "vote/VoteNumbers.h"
#include "vote/VoteTable.h"

namespace VoteCsv {

QString text(const QString &typed)
{
    return CsvCell::keptAsText(typed);
}

QString field(const QString &value)
{
    QString t = value;
    // Blanks at either end also call for quotes, since some readers trim bare cells.
    const bool quote = t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) ||
                       t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) ||
                       (!t.isEmpty() && (t.front().isSpace() || t.back().isSpace()));
    if (!quote) return t;
    // Inner quotes are doubled before the outer pair is added: a "b", c becomes "a ""b"", c".
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QByteArray encode(const QString &question, const VoteTable &table, const QDateTime &when)
{
    QString out;
    auto row = [&out](const QStringList &fields) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted << field(f);
        out += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    row({QStringLiteral("질문"), text(question)});
    row({QStringLiteral("시각"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    row({QStringLiteral("번호"), QStringLiteral("답변"), QStringLiteral("투표수"),
         QStringLiteral("비율(%)")});
    const std::vector<double> shares = VoteNumbers::shares(table);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const VoteRow &r = table.at(i);
        // QString::number ignores the locale, so the decimal sign is a point and never clashes
        // with the separator.
        row({QString::number(r.no_seq), text(r.ChoiceText), QString::number(r.ChoiceCount),
             QString::number(shares[size_t(i)], 'f', 2)});
    }
    // The byte order mark lets spreadsheet programs recognise the Korean text as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QString defaultFileName(const QDateTime &when)
{
    return QStringLiteral("vote_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".csv");
}

void write(const QString &path, const QByteArray &bytes)
{
    // An empty result means success; any other text becomes the error thrown.
    const QString failed = SafeFileWrite::replaceWhole(path, bytes);
    if (!failed.isEmpty()) throw ConsoleError::inOut(failed);
}

} // namespace VoteCsv
