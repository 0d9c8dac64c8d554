/*
 * Turns the vote table into chart bars in table order, with texts formatted for the given locale,
 * and adds the waiting voters last.
 */
#include "VoteChartData.h"

#include "vote/VoteBoard.h"
#include "vote/VoteNumbers.h"

namespace VoteChartData {

std::vector<VoteBar> bars(const VoteBoard &board, const QLocale &locale)
{
    const VoteTable &table = board.table();
    const std::vector<double> shares = VoteNumbers::shares(table);
    std::vector<VoteBar> out;
    out.reserve(size_t(table.size()) + 1);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const VoteRow &row = table.at(i);
        // The answer is filled in last, so a "%1" typed in it stays as it is. The shares run
        // parallel to the table's rows.
        out.push_back({QStringLiteral("%1. %2").arg(row.no_seq).arg(row.ChoiceText.trimmed()),
                       QStringLiteral("%1표 · %2%")
                           .arg(VoteNumbers::grouped(row.ChoiceCount, locale),
                                VoteNumbers::groupedTwoDecimals(shares[size_t(i)], locale)),
                       row.ChoiceCount, false});
    }
    // Zero still gets a bar; only -1, no usable number, leaves it out.
    if (board.notVoted() >= 0)
        out.push_back({QStringLiteral("미투표"),
                       QStringLiteral("%1명").arg(VoteNumbers::grouped(board.notVoted(), locale)),
                       board.notVoted(), true});
    return out;
}

} // namespace VoteChartData
