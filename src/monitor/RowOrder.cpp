#include "RowOrder.h"

#include <algorithm>

RowBlock *RowOrder::blockAt(qsizetype pos) const
{
    if (m_hint && pos >= m_hint->start && pos < m_hint->start + qsizetype(m_hint->count())) return m_hint;
    const auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), pos,
                                     [](qsizetype p, const std::unique_ptr<RowBlock> &b) { return p < b->start; });
    m_hint = (*(it - 1)).get();
    return m_hint;
}

PartyRow *RowOrder::at(qsizetype pos) const
{
    RowBlock *b = blockAt(pos);
    return b->rows[b->head + size_t(pos - b->start)].get();
}

bool RowOrder::holds(const PartyRow *row) const
{
    if (!row || !row->block) return false;
    const qsizetype i = row->block->index;
    return i >= 0 && size_t(i) < m_blocks.size() && m_blocks[size_t(i)].get() == row->block &&
           size_t(row->inBlock) >= row->block->head && size_t(row->inBlock) < row->block->rows.size() &&
           row->block->rows[size_t(row->inBlock)].get() == row;
}

void RowOrder::renumberRows(RowBlock &block, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        // A whole block after a sort: its rows lie anywhere in memory, so ask ahead.
        if (i + 8 < to) __builtin_prefetch(block.rows[i + 8].get(), 1);
        block.rows[i]->block = &block;
        block.rows[i]->inBlock = qint32(i);
    }
}

void RowOrder::renumberBlocks(size_t from)
{
    qsizetype start = from == 0 ? 0 : m_blocks[from - 1]->start + qsizetype(m_blocks[from - 1]->count());
    for (size_t i = from; i < m_blocks.size(); ++i) {
        m_blocks[i]->start = start;
        m_blocks[i]->index = qsizetype(i);
        start += qsizetype(m_blocks[i]->count());
    }
}

PartyRow *RowOrder::insert(qsizetype pos, std::unique_ptr<PartyRow> row)
{
    PartyRow *added = row.get();
    // Rows arriving at the end (a list page, an unsorted table) fill the last block to
    // the full and then start a new one: blocks split in halves would each keep room
    // for twice what they hold, some 8 bytes a participant.
    if (m_blocks.empty() || (pos >= m_size && m_blocks.back()->count() >= kMax)) {
        auto fresh = std::make_unique<RowBlock>();
        fresh->rows.reserve(kMax);
        fresh->start = m_size;
        fresh->index = qsizetype(m_blocks.size());
        m_blocks.push_back(std::move(fresh));
    }
    // At the end: the last block; else the block holding the row now at pos.
    RowBlock *b = pos >= m_size ? m_blocks.back().get() : blockAt(pos);
    const size_t at = size_t(pos - b->start);
    const size_t h = b->head;
    if (h > 0 && at < b->count() / 2) {
        // Near the front, with room there: the rows before the place move down one slot.
        std::move(b->rows.begin() + qsizetype(h), b->rows.begin() + qsizetype(h + at), b->rows.begin() + qsizetype(h - 1));
        b->rows[h - 1 + at] = std::move(row);
        b->head = h - 1;
        renumberRows(*b, h - 1, h + at);
    } else {
        if (h > 0 && b->rows.size() == b->rows.capacity()) {
            // The slots are all taken but for room at the front: the rows move to the
            // front once, rather than the block growing while it has room.
            b->rows.erase(b->rows.begin(), b->rows.begin() + qsizetype(h));
            b->head = 0;
            renumberRows(*b, 0, at);
        }
        const size_t slot = b->head + at;
        b->rows.insert(b->rows.begin() + qsizetype(slot), std::move(row));
        renumberRows(*b, slot, b->rows.size());
    }
    ++m_size;
    size_t k = size_t(b->index);
    if (b->count() > kMax) {
        // Split in two halves: the next insertions into either have room again.
        auto tail = std::make_unique<RowBlock>();
        const auto half = b->rows.begin() + qsizetype(b->head + b->count() / 2);
        tail->rows.assign(std::make_move_iterator(half), std::make_move_iterator(b->rows.end()));
        b->rows.erase(half, b->rows.end());
        RowBlock *t = tail.get();
        m_blocks.insert(m_blocks.begin() + qsizetype(k) + 1, std::move(tail));
        renumberRows(*t, 0, t->rows.size());
    }
    renumberBlocks(k);
    return added;
}

std::unique_ptr<PartyRow> RowOrder::take(PartyRow *row)
{
    RowBlock *b = row->block;
    const size_t slot = size_t(row->inBlock);
    const size_t at = slot - b->head;
    std::unique_ptr<PartyRow> taken = std::move(b->rows[slot]);
    --m_size;
    const size_t k = size_t(b->index);
    if (b->count() == 1) {
        if (m_hint == b) m_hint = nullptr;
        m_blocks.erase(m_blocks.begin() + qsizetype(k));
    } else if (at < b->count() / 2) {
        // Near the front: the rows before it move up one slot, leaving room at the front.
        std::move_backward(b->rows.begin() + qsizetype(b->head), b->rows.begin() + qsizetype(slot),
                           b->rows.begin() + qsizetype(slot) + 1);
        ++b->head;
        renumberRows(*b, b->head, slot + 1);
    } else {
        b->rows.erase(b->rows.begin() + qsizetype(slot));
        renumberRows(*b, slot, b->rows.size());
    }
    if (k < m_blocks.size()) renumberBlocks(k);
    taken->block = nullptr;
    return taken;
}

void RowOrder::move(PartyRow *row, qsizetype to)
{
    insert(to, take(row));
}

std::vector<std::unique_ptr<RowBlock>> RowOrder::takeBlocks()
{
    m_size = 0;
    m_hint = nullptr;
    return std::exchange(m_blocks, {});
}

void RowOrder::clear()
{
    m_blocks.clear();
    m_size = 0;
    m_hint = nullptr;
}

std::vector<std::unique_ptr<PartyRow>> RowOrder::takeAll()
{
    std::vector<std::unique_ptr<PartyRow>> rows;
    rows.reserve(size_t(m_size));
    for (auto &b : m_blocks)
        for (size_t i = b->head; i < b->rows.size(); ++i) rows.push_back(std::move(b->rows[i]));
    clear();
    return rows;
}

void RowOrder::assign(std::vector<std::unique_ptr<PartyRow>> rows)
{
    clear();
    m_size = qsizetype(rows.size());
    for (size_t i = 0; i < rows.size(); i += kTarget) {
        auto b = std::make_unique<RowBlock>();
        const size_t end = std::min(rows.size(), i + kTarget);
        b->rows.assign(std::make_move_iterator(rows.begin() + qsizetype(i)),
                       std::make_move_iterator(rows.begin() + qsizetype(end)));
        renumberRows(*b, 0, b->rows.size());
        m_blocks.push_back(std::move(b));
    }
    renumberBlocks(0);
}
