#pragma once
// The console's picture of the watched conference. Rows in table order plus an
// index by case-folded PartyId, so finding a row, storing a change, the present
// count and the talker mark each cost O(1) in the size of the table.
// Only the table writes its rows: callers say what changes, the table checks it,
// stores it, recounts, keeps the sort and tells its observer exactly what changed,
// so a grid repaints only that.
#include "base/PiecemealRelease.h"
#include "monitor/PartyChanges.h"
#include "monitor/PartyCodes.h"
#include "monitor/PartyIdIndex.h"
#include "monitor/PartyRow.h"
#include "monitor/PartyTexts.h"
#include "monitor/RowOrder.h"
#include "monitor/SortRuns.h"

#include <array>

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PartyTableObserver
{
public:
    virtual ~PartyTableObserver() = default;
    virtual void beginReset() {}
    virtual void endReset() {}
    virtual void beginInsert(qsizetype /*first*/, qsizetype /*last*/) {}
    virtual void endInsert() {}
    virtual void beginRemove(qsizetype /*pos*/) {}
    virtual void endRemove() {}
    virtual void beginMove(qsizetype /*from*/, qsizetype /*to*/) {}
    virtual void endMove() {}
    virtual void rowChanged(qsizetype /*pos*/, PartyColumn /*first*/, PartyColumn /*last*/) {}
    // Many rows changed at once (every tick): one repaint of the whole grid.
    virtual void rowsChanged() {}
    virtual void currentChanged(qsizetype /*pos*/) {}
    // A participant asks to be noticed (a key press, a vetting): shown, the cursor stays put.
    virtual void attention(qsizetype /*pos*/) {}
};

class PartyTable
{
public:
    PartyTable() = default;
    PartyTable(const PartyTable &) = delete;
    PartyTable &operator=(const PartyTable &) = delete;

    void setObserver(PartyTableObserver *observer) { m_observer = observer; }
    // Told the present count after every change of the table (cheap to ignore).
    void setPresentCountListener(std::function<void(int)> listener) { m_presentListener = std::move(listener); }
    // Told when one participant becomes present or stops being present (also when
    // a present row leaves the table or the table is emptied), and told present again
    // when a present row's name, phone or company changes: whoever keeps what it
    // learns of participants then knows it before they go.
    using PresenceListener = std::function<void(const PartyRow &row, bool present)>;
    void setPresenceListener(PresenceListener listener) { m_presenceListener = std::move(listener); }
    // Told once when the table is emptied, instead of the presence listener once for
    // every present row: a fresh list of 100,000 would otherwise call it 100,000 times
    // while the window waits.
    void setEmptiedListener(std::function<void()> listener) { m_emptiedListener = std::move(listener); }
    // Told when a row's talker mark comes or goes, and when a row leaves the table.
    void setTalkerListener(std::function<void(const PartyRow &row, bool talking)> l) { m_talkerListener = std::move(l); }
    void setLeaveListener(std::function<void(const PartyRow &row)> listener) { m_leaveListener = std::move(listener); }

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.empty(); }
    const PartyRow &at(qsizetype pos) const { return *m_rows.at(pos); }
    // A row's position in table order.
    static qsizetype posOf(const PartyRow &row) { return RowOrder::posOf(row); }

    // --- find and position ---------------------------------------------------------
    // First row (in table order) whose PartyId matches, letters compared without regard to case.
    const PartyRow *find(QStringView partyId) const;
    const PartyRow *find(const QString &partyId) const { return find(QStringView(partyId)); }

    // A row found now and changed a moment later (a message checks its codes, finds
    // its row, then decodes the rest): the caller can read it but only the table writes.
    class Found
    {
    public:
        explicit operator bool() const { return m_row != nullptr; }
        const PartyRow &row() const { return *m_row; }

    private:
        friend class PartyTable;
        explicit Found(PartyRow *row) : m_row(row) {}
        PartyRow *m_row = nullptr;
    };
    Found locate(QStringView partyId);
    // The row a dialog was shown when it is still in the table (it may share its id
    // with another), else the first row with its id; empty when the participant left.
    Found locateShown(const PartyRow *shown, QStringView partyId);
    // The row under the grid cursor; nullptr when the table is empty.
    const PartyRow *current() const;
    qsizetype currentPos() const { return m_current ? posOf(*m_current) : -1; }
    void setCurrentPos(qsizetype pos); // from the grid or an operator's command; clamped
    // Nobody picked (the operator's find bar shows no rows): current-row commands do nothing.
    void clearCurrent() { setCurrent(nullptr); }
    // Messages from the bridge never move the cursor: a participant who needs the
    // operator's eye is announced instead.
    void drawAttention(const PartyRow *row);

    // --- changes --------------------------------------------------------------------
    void clear();
    // Appends rows (at their sorted place when the table is sorted); one notification per batch.
    void append(const std::vector<PartyTexts> &rows);
    // New rows given by the texts they start with, every other text empty: a list page
    // adds thousands, each built straight from the message's texts.
    using NewRow = std::span<const PackedTexts::Change>;
    void append(std::span<const NewRow> rows);
    // Removes the first row of the id; a removed current row leaves the cursor on its
    // neighbour (the next row, or the previous at the end). False when no row has the id.
    bool remove(QStringView partyId);
    // A participant's details or state as a message reports them. Every code and text
    // is checked before the first field is written (a bad one throws ConsoleError and
    // leaves the row as it was, and is thrown when no row was found too); a message that
    // changes nothing announces nothing.
    void applyDetails(Found found, const PartyDetails &details);
    void applyState(Found found, const PartyState &state);
    // Keys the participant pressed, appended; a participant asking to be vetted.
    // Both ask for the operator's attention.
    void appendDigits(QStringView partyId, const QString &digits);
    void markBeingVetted(QStringView partyId);
    // Texts the operator typed for a participant the bridge will not report on.
    void writeTyped(Found found, const TypedTexts &texts);
    void toggleChk(qsizetype pos);
    // Ticks (on) or unticks every row which accepts (every row without one), told as
    // one change of the grid. Returns how many rows changed.
    qsizetype setTicks(bool on, const std::function<bool(const PartyRow &)> &which = {});
    // The talker mark: only rows whose id equals the id exactly carry "*", and only for state "1".
    void setTalker(QStringView partyId, bool talking);

    // --- counts and walks -----------------------------------------------------------
    int presentCount() const { return m_present; }
    // How many rows are in each line status, kept as rows change.
    int statusCount(PartyCodes::LineStatus status) const { return m_statusCounts[size_t(status)]; }
    QStringList selectedIds() const; // PartyId of every ticked row, in table order
    template <typename F> void forEach(F &&f) const
    {
        m_rows.forEach(f);
    }

    // --- picks kept over a new list ---------------------------------------------
    // The operator's ticks and cursor, by participant, to be put back when a fresh
    // list (after a reconnection) brings the same participants again.
    struct Picks
    {
        QSet<QString> ticked; // case-folded ids: a fresh list looks each row up once
        QString current;
        bool isEmpty() const { return ticked.isEmpty() && current.isEmpty(); }
    };
    Picks picks() const;
    // Ticks and positions the rows of a fresh list page that the picks name.
    void restorePicks(const Picks &picks, const QStringList &pageIds);

    // --- sorting --------------------------------------------------------------------
    // Orders the table by one column; later additions and changes keep that order.
    void sortBy(PartyColumn column, bool ascending);
    // Back to the order the rows arrived in from now on (rows already placed stay).
    void keepArrivalOrder()
    {
        m_sortColumn.reset();
        m_runs.stop();
    }
    bool sorted() const { return m_sortColumn.has_value(); }
    std::optional<PartyColumn> sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    static QString columnText(const PartyRow &row, PartyColumn column) { return columnView(row, column).toString(); }
    // What a column shows and sorts by, read in place ("True" or "False" for the tick).
    static QStringView columnView(const PartyRow &row, PartyColumn column);

private:
    template <typename MakeRow> void appendRows(qsizetype count, const MakeRow &makeRow);
    void remove(PartyRow *row);
    // A row was changed: recount, notify, and move it to its sorted place if needed.
    void stored(PartyRow *row, PartyColumn first = PartyColumn::ynTalk, PartyColumn last = PartyColumn::chk);
    void sortByText(PartyField field);
    bool less(const PartyRow &a, const PartyRow &b) const;
    QStringView sortKey(const PartyRow &row) const { return columnView(row, *m_sortColumn); }
    qsizetype sortedPlace(const PartyRow &row) const;
    void setCurrent(PartyRow *row);
    void recount(PartyRow &row);
    void presentTextsChanged(const PartyRow &row, std::span<const PackedTexts::Change> changes);
    void announcePresent();

    static constexpr qsizetype kFreeLaterFrom = 4096;
    RowOrder m_rows;
    PartyIdIndex m_index;
    std::vector<PartyRow *> m_talkers;
    PartyTableObserver *m_observer = nullptr;
    PartyRow *m_current = nullptr; // the cursor follows its row through sorting and moves
    int m_present = 0;
    std::array<int, size_t(PartyCodes::LineStatus::Count)> m_statusCounts{};
    std::function<void(int)> m_presentListener;
    PresenceListener m_presenceListener;
    std::function<void()> m_emptiedListener;
    std::function<void(const PartyRow &, bool)> m_talkerListener;
    std::function<void(const PartyRow &)> m_leaveListener;
    std::optional<PartyColumn> m_sortColumn; // empty: table order as the rows arrived
    bool m_sortAscending = true;
    SortRuns m_runs; // the sorted column's runs of equal text, while it has few texts
    PiecemealRelease m_released; // the rows of a large table emptied
};
