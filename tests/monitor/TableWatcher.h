/*
 * Turns broken announcements into lines of text in a fault list, so a test can run on and read
 * them all at the end. Each begin call checks that the copy still equals the table, and the
 * matching end call replays the announced change on the copy and compares again. The caller runs
 * settle() after each message to catch what no announcement covered. The sort check at the end
 * works on the table alone and needs no watcher.
 */
#pragma once
// Watches the participant table the way the grid does: it keeps its own copy of the row order,
// changed only by what the table announces. Any change made without an
// announcement, announced after the fact, at an invalid position or nested in
// another one shows up as a difference between the copy and the table.
#include "monitor/PartyTable.h"

#include <QStringList>
#include <vector>

class TableWatcher : public PartyTableObserver
{
public:
    // Copies rows and cursor before registering, so what the table already holds counts as no
    // fault. The table must outlive the watcher, whose destructor still calls it.
    explicit TableWatcher(PartyTable &table) : m_table(table)
    {
        resync();
        m_current = table.current();
        table.setObserver(this);
    }
    ~TableWatcher() override { m_table.setObserver(nullptr); }

    QStringList faults;
    QStringList attentionIds; // participants announced for the operator's eye, in order

    // After a whole message or command: no announcement left open, the copy equals
    // the table and the cursor the watcher was told about is the table's.
    void settle(const QString &where)
    {
        if (m_open != Open::None) fault(where + ": announcement left open");
        if (!sameAsTable()) fault(where + ": rows changed without being announced");
        if (m_current != m_table.current()) fault(where + ": cursor moved without being announced");
        if (!m_table.isEmpty() && !m_table.current()) fault(where + ": rows but no current row");
    }

    void beginReset() override { begin(Open::Reset, "reset"); }
    void endReset() override
    {
        end(Open::Reset, "reset");
        resync();
        // If the table then has a current row but does not announce it, settle() finds null
        // against that row and reports the cursor.
        m_current = nullptr; // a reset forgets the cursor until the table names it again
    }
    void beginInsert(qsizetype first, qsizetype last) override
    {
        begin(Open::Insert, "insert");
        // Both ends are inclusive and first may equal the row count, which appends: two rows added
        // after three are announced as 3..4.
        if (first < 0 || first > qsizetype(m_rows.size()) || last < first)
            fault(QStringLiteral("insert %1..%2 into %3 rows").arg(first).arg(last).arg(m_rows.size()));
        m_first = first;
        m_last = last;
    }
    void endInsert() override
    {
        end(Open::Insert, "insert");
        const qsizetype n = m_last - m_first + 1;
        // Checked before replaying, since the loop below reads the table at the announced
        // positions. Taking a new copy keeps this one fault from showing up again in later checks.
        if (m_table.size() != qsizetype(m_rows.size()) + n) {
            fault("insert: announced count differs from the rows added");
            resync();
            return;
        }
        // Ascending order matters: each row goes in at its final index, with the new rows before
        // it already in place.
        for (qsizetype i = m_first; i <= m_last; ++i) m_rows.insert(m_rows.begin() + i, &m_table.at(i));
        if (!sameAsTable()) fault("insert: rows landed elsewhere than announced");
    }
    void beginRemove(qsizetype pos) override
    {
        begin(Open::Remove, "remove");
        if (pos < 0 || pos >= qsizetype(m_rows.size())) fault(QStringLiteral("remove at %1").arg(pos));
        m_first = pos;
    }
    void endRemove() override
    {
        end(Open::Remove, "remove");
        // An invalid position was already reported by beginRemove(), so it is only skipped here.
        if (m_first >= 0 && m_first < qsizetype(m_rows.size())) m_rows.erase(m_rows.begin() + m_first);
        if (!sameAsTable()) fault("remove: another row went than announced");
    }
    void beginMove(qsizetype from, qsizetype to) override
    {
        begin(Open::Move, "move");
        const qsizetype n = qsizetype(m_rows.size());
        // The target is the row's index after the move: with A B C D, 0 -> 2 gives B C A D. So the
        // last valid target is n - 1, and a move onto itself is a fault.
        if (from < 0 || from >= n || to < 0 || to >= n || from == to)
            fault(QStringLiteral("move %1 -> %2 in %3 rows").arg(from).arg(to).arg(n));
        m_first = from;
        m_last = to;
    }
    void endMove() override
    {
        end(Open::Move, "move");
        const qsizetype n = qsizetype(m_rows.size());
        if (m_first >= 0 && m_first < n && m_last >= 0 && m_last < n) {
            const PartyRow *row = m_rows[size_t(m_first)];
            m_rows.erase(m_rows.begin() + m_first);
            m_rows.insert(m_rows.begin() + m_last, row);
        }
        if (!sameAsTable()) fault("move: the row went elsewhere than announced");
    }
    void rowChanged(qsizetype pos, PartyColumn first, PartyColumn last) override
    {
        if (m_open != Open::None) fault("row change inside another announcement");
        if (pos < 0 || pos >= qsizetype(m_rows.size())) fault(QStringLiteral("row change at %1").arg(pos));
        if (first > last) fault("row change with its columns reversed");
        // Sees only which rows stand where, not whether the announced columns really changed.
        if (!sameAsTable()) fault("row change on a table that changed unannounced");
    }
    void attention(qsizetype pos) override
    {
        if (pos < 0 || pos >= m_table.size())
            faults << QStringLiteral("attention for row %1 of %2").arg(pos).arg(m_table.size());
        else
            attentionIds << m_table.at(pos).partyId().toString();
    }
    void currentChanged(qsizetype pos) override
    {
        if (m_open != Open::None) fault("cursor change inside another announcement");
        if (pos != m_table.currentPos()) fault(QStringLiteral("cursor announced at %1, table at %2").arg(pos).arg(m_table.currentPos()));
        // A position outside the copy means no current row.
        m_current = (pos >= 0 && pos < qsizetype(m_rows.size())) ? m_rows[size_t(pos)] : nullptr;
    }

private:
    enum class Open { None, Reset, Insert, Remove, Move };

    void fault(const QString &what) { faults << what; }
    void begin(Open kind, const char *what)
    {
        if (m_open != Open::None) fault(QStringLiteral("%1 begun inside another announcement").arg(what));
        if (!sameAsTable()) fault(QStringLiteral("%1 announced after the table had changed").arg(what));
        // Set even after a fault, so the inner announcement's end matches and the outer one's end
        // is then reported too.
        m_open = kind;
    }
    void end(Open kind, const char *what)
    {
        if (m_open != kind) fault(QStringLiteral("%1 ended without its begin").arg(what));
        m_open = Open::None;
    }
    void resync()
    {
        m_rows.clear();
        for (qsizetype i = 0; i < m_table.size(); ++i) m_rows.push_back(&m_table.at(i));
    }
    // Compares addresses: a row replaced by an equal one is a difference, an edit within a row is
    // not.
    bool sameAsTable() const
    {
        if (qsizetype(m_rows.size()) != m_table.size()) return false;
        for (qsizetype i = 0; i < m_table.size(); ++i)
            if (m_rows[size_t(i)] != &m_table.at(i)) return false;
        return true;
    }

    PartyTable &m_table;
    // Not owned, and only compared, never dereferenced.
    std::vector<const PartyRow *> m_rows;
    const PartyRow *m_current = nullptr;
    Open m_open = Open::None;
    // Positions of the open announcement: first and last for an insert, from and to for a move; a
    // remove uses only the first.
    qsizetype m_first = 0, m_last = 0;
};

// The table is in the order of its sort column (nothing to check when unsorted).
inline QString sortFault(const PartyTable &t)
{
    if (!t.sorted()) return {};
    for (qsizetype i = 1; i < t.size(); ++i) {
        const PartyRow &a = t.at(i - 1), &b = t.at(i);
        const PartyColumn column = *t.sortColumn();
        const int c = column == PartyColumn::chk
                          ? int(a.chk) - int(b.chk)
                          : PartyTable::columnText(a, column).compare(PartyTable::columnText(b, column));
        // Equal neighbours pass in either direction; only the first bad pair is reported.
        if (t.sortAscending() ? c > 0 : c < 0)
            return QStringLiteral("rows %1 (%2) and %3 (%4) out of order")
                .arg(i - 1)
                .arg(a.partyId())
                .arg(i)
                .arg(b.partyId());
    }
    return {};
}
