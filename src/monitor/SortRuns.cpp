/*
 * Turns run lengths into table positions: a run starts at the sum of the counts before it, so no
 * row is read. After restart, append rebuilds the runs in table order; inserted and removed must
 * then follow each row change in turn, since positions count the rows recorded so far. Stopping
 * drops the runs, and later changes are ignored until the next restart.
 */
#include "SortRuns.h"

bool SortRuns::before(QStringView a, QStringView b) const
{
    const int c = QtPrivate::compareStrings(a, b, Qt::CaseSensitive);
    return m_ascending ? c < 0 : c > 0;
}

void SortRuns::restart(bool ascending)
{
    m_runs.clear();
    m_ascending = ascending;
    m_active = true;
}

void SortRuns::stop()
{
    m_runs.clear();
    m_active = false;
}

void SortRuns::append(QStringView key)
{
    if (!m_active) return;
    if (!m_runs.empty() && m_runs.back().key == key) {
        ++m_runs.back().count;
        return;
    }
    if (m_runs.size() == kMaxRuns) return stop();
    m_runs.push_back({key.toString(), 1});
}

// Ascending runs A×3, C×2 give 3 for A or B, 5 for C or D. Without runs the answer is 0, so check
// active() first.
qsizetype SortRuns::placeFor(QStringView key) const
{
    qsizetype start = 0;
    for (const Run &r : m_runs) {
        if (r.key == key) return start + r.count;
        if (before(key, r.key)) return start;
        start += r.count;
    }
    return start;
}

void SortRuns::inserted(qsizetype pos, QStringView key)
{
    if (!m_active) return;
    qsizetype start = 0;
    for (auto r = m_runs.begin(); r != m_runs.end(); ++r) {
        // Both ends of the run count as inside: with A×3 at 0, positions 0 to 3 all extend it.
        if (r->key == key && pos >= start && pos <= start + r->count) {
            ++r->count;
            return;
        }
        if (pos == start && before(key, r->key)) {
            if (m_runs.size() == kMaxRuns) return stop();
            m_runs.insert(r, {key.toString(), 1});
            return;
        }
        if (pos < start + r->count) return stop(); // inside a run of another text: not this order
        start += r->count;
    }
    if (pos != start) return stop();
    if (m_runs.size() == kMaxRuns) return stop();
    m_runs.push_back({key.toString(), 1});
}

void SortRuns::removed(qsizetype pos)
{
    if (!m_active) return;
    qsizetype start = 0;
    for (auto r = m_runs.begin(); r != m_runs.end(); ++r) {
        if (pos < start + r->count) {
            // An emptied run must go, or it would still use up one of the kMaxRuns places; r is
            // invalid after the erase, hence the return.
            if (--r->count == 0) m_runs.erase(r);
            return;
        }
        start += r->count;
    }
    stop(); // past the last row
}
