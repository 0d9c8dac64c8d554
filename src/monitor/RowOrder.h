#pragma once
// The participant table's rows in table order, in blocks of a few hundred. A row
// that moves to its sorted place, a row added or removed renumbers one block and
// the blocks' starts, not every row in between: with 100,000 rows sorted by state
// and 2,000 state changes a second, each move used to touch tens of thousands of
// rows scattered over the heap, and the window had no time left for anything else.
#include "monitor/PartyRow.h"

#include <memory>
#include <utility>
#include <vector>

struct RowBlock
{
    // The block's rows in table order are rows[head], rows[head + 1] ...: a row taken
    // or put near the front shifts the few rows before it, not the many after it. A
    // fresh list takes every row from the front of its run as its state arrives, and
    // renumbering the whole block behind it each time was most of the list's work.
    std::vector<std::unique_ptr<PartyRow>> rows;
    size_t head = 0;     // the slots before it are empty
    qsizetype start = 0; // table position of its first row
    qsizetype index = 0; // its place among the blocks
    size_t count() const { return rows.size() - head; }
};

class RowOrder
{
public:
    qsizetype size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // O(log blocks); a walk in table order is cheaper with forEach.
    PartyRow *at(qsizetype pos) const;
    static qsizetype posOf(const PartyRow &row) { return row.block->start + row.inBlock - qsizetype(row.block->head); }
    // Whether the row is this order's (a row pointer kept by someone else may be stale).
    bool holds(const PartyRow *row) const;

    // pos in 0..size(): the row's position once inserted.
    PartyRow *insert(qsizetype pos, std::unique_ptr<PartyRow> row);
    std::unique_ptr<PartyRow> take(PartyRow *row);
    // Moves the row so that its position becomes to.
    void move(PartyRow *row, qsizetype to);
    void clear();
    // Empties the order and hands its rows over whole, to be freed elsewhere.
    std::vector<std::unique_ptr<RowBlock>> takeBlocks();

    // A new order of the same rows (a sort): every row taken out in table order, then
    // put back in the order given.
    std::vector<std::unique_ptr<PartyRow>> takeAll();
    void assign(std::vector<std::unique_ptr<PartyRow>> rows);

    // Rows and their texts lie scattered on the heap: the walk asks for them some rows
    // ahead, so the waits overlap instead of following one another.
    template <typename F> void forEach(F &&f) const
    {
        constexpr size_t kRowAhead = 16, kTextsAhead = 8;
        for (const auto &b : m_blocks) {
            const auto &rows = b->rows;
            const size_t n = rows.size();
            for (size_t i = b->head; i < n; ++i) {
                if (i + kRowAhead < n) __builtin_prefetch(rows[i + kRowAhead].get());
                if (i + kTextsAhead < n) rows[i + kTextsAhead]->prefetchTexts();
                f(std::as_const(*rows[i]));
            }
        }
    }
    // The table's own walk, to change rows in place (never their place in the order).
    template <typename F> void forEachToChange(F &&f)
    {
        for (const auto &b : m_blocks)
            for (size_t i = b->head; i < b->rows.size(); ++i) f(*b->rows[i]);
    }

    // The first position in [lo, hi) whose row goes after row by before(row, other);
    // hi when none does (std::upper_bound over table positions).
    template <typename Less> qsizetype upperBound(qsizetype lo, qsizetype hi, const PartyRow &row, Less before) const
    {
        qsizetype count = hi - lo;
        while (count > 0) {
            const qsizetype step = count / 2;
            const qsizetype mid = lo + step;
            if (!before(row, *at(mid))) {
                lo = mid + 1;
                count -= step + 1;
            } else {
                count = step;
            }
        }
        return lo;
    }

private:
    static constexpr size_t kTarget = 512, kMax = 1024;
    // Tells the rows in slots [from, to) where they are.
    void renumberRows(RowBlock &block, size_t from, size_t to);
    void renumberBlocks(size_t from);
    RowBlock *blockAt(qsizetype pos) const;

    std::vector<std::unique_ptr<RowBlock>> m_blocks;
    qsizetype m_size = 0;
    mutable RowBlock *m_hint = nullptr; // the block the last lookup found: a walk by position stays in it
};
