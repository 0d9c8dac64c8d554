#pragma once
// The report's charts, drawn by Qt Charts into pictures the PDF replays: the present
// count over time and one bar chart per vote. Qt Charts lives on the GUI thread, so
// the pictures are taken there from the snapshot's few hundred points, and the PDF
// is written from them on a worker thread; being recorded paint commands, they stay
// vector graphics with real text in the document.
#include "report/PresenceSeries.h"
#include "report/VoteLog.h"

#include <QPicture>
#include <QSizeF>
#include <vector>

namespace ReportCharts {

struct Pictures
{
    QPicture presence;           // empty when there is nothing to draw
    std::vector<QPicture> votes; // one per vote, in order
};

// Sizes in points, as the PDF places them.
inline constexpr QSizeF kPresenceSize{523, 210};
inline constexpr QSizeF kVoteSize{523, 170};

// GUI thread only. One chart at a time, so a caller can spread many over event-loop turns.
QPicture presenceChart(const std::vector<PresencePoint> &points); // empty without points
QPicture voteChart(const VoteRecord &vote);                       // empty without answers
Pictures render(const std::vector<PresencePoint> &presence, const std::vector<VoteRecord> &votes);

} // namespace ReportCharts
