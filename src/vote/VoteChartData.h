#pragma once
// What the live chart beside the vote grid shows: one bar per answer with its
// count and share, and one for the voters who have not voted yet.
#include <QLocale>
#include <QString>
#include <vector>

class VoteBoard;

struct VoteBar
{
    QString category; // the bar's caption on the axis: slot and answer, unique
    QString detail;   // beside the bar: count and share
    int value = 0;
    bool waiting = false; // the not-yet-voted bar
};

namespace VoteChartData {

// The answers in slot order, then the not-yet-voted bar once the bridge has
// reported a number for it.
std::vector<VoteBar> bars(const VoteBoard &board, const QLocale &locale);

} // namespace VoteChartData
