#pragma once
// A sorted table's rows as runs of one sort text each, kept while the sorted column
// holds few distinct texts (a line state, a role, the talker mark, the tick). Where a
// row goes is then the end of its text's run, found among a handful of runs, not by
// a binary search over rows scattered on the heap: in a conference of 100,000 sorted
// by state, every state change moves a row, thousands of times a second.
//
// Runs stop being kept (and the table searches its rows again) past kMaxRuns texts,
// or if a change ever disagrees with them; a sort or an emptied table starts again.
#include <QString>

#include <vector>

class SortRuns
{
public:
    static constexpr size_t kMaxRuns = 32;

    bool active() const { return m_active; }
    // An empty table in this order: runs are kept from here on.
    void restart(bool ascending);
    void stop();
    // The next row in table order, while rebuilding after a sort.
    void append(QStringView key);
    void appendToLast() { ++m_runs.back().count; } // one more of the last text appended

    // Where a row of this text goes: after the last row of its text, or where its
    // text's run would begin (the upper bound).
    qsizetype placeFor(QStringView key) const;
    void inserted(qsizetype pos, QStringView key);
    void removed(qsizetype pos);

private:
    struct Run
    {
        QString key;
        qsizetype count = 0;
    };
    bool before(QStringView a, QStringView b) const;

    std::vector<Run> m_runs; // in table order
    bool m_ascending = true;
    bool m_active = false;
};
