#include "PartyIdIndex.h"

#include "monitor/RowOrder.h"

#include "monitor/FoldedId.h"

#include <QVarLengthArray>
#include <algorithm>

PartyIdIndex::Probe PartyIdIndex::probe(QStringView id) const
{
    // The folded hash's bits spread over the whole word, so that ids differing only in
    // their last character do not crowd one run of slots; its top bits are the tag.
    const size_t h = FoldedIdHash{}(id);
    const size_t mask = m_slots.size() - 1;
    const quint64 tag = quint64(h) & kTagBits;
    size_t i = homeOf(h);
    // A slot of another tag holds another id: passed without reading its row.
    for (quint64 s = m_slots[i]; s; s = m_slots[i]) {
        if ((s & kTagBits) == tag && FoldedIdEqual{}(rowOf(s)->partyId(), id)) break;
        i = (i + 1) & mask;
    }
    return {i, tag};
}

PartyRow *PartyIdIndex::first(QStringView id) const
{
    return m_slots.empty() ? nullptr : rowOf(m_slots[probe(id).slot]);
}

size_t PartyIdIndex::homeOf(size_t hash) const
{
    return size_t((quint64(hash) * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
}

void PartyIdIndex::grow()
{
    std::vector<quint64> old(std::max<size_t>(16, m_slots.size() * 2), 0);
    old.swap(m_slots);
    for (const quint64 s : old)
        if (s) m_slots[probe(rowOf(s)->partyId()).slot] = s;
}

void PartyIdIndex::setNext(const PartyRow *row, PartyRow *next)
{
    if (next)
        m_next[row] = next;
    else
        m_next.erase(row);
}

void PartyIdIndex::add(PartyRow *row)
{
    if ((m_used + 1) * 4 > m_slots.size() * 3) grow();
    const Probe p = probe(row->partyId());
    quint64 &slot = m_slots[p.slot];
    PartyRow *head = rowOf(slot);
    if (!head) {
        slot = tagged(row, p.tag);
        ++m_used;
    } else if (RowOrder::posOf(*row) < RowOrder::posOf(*head)) {
        setNext(row, head);
        slot = tagged(row, p.tag);
    } else {
        const qsizetype pos = RowOrder::posOf(*row);
        PartyRow *before = head;
        for (PartyRow *n = next(before); n && RowOrder::posOf(*n) <= pos; n = next(before)) before = n;
        setNext(row, next(before));
        setNext(before, row);
    }
}

void PartyIdIndex::remove(PartyRow *row)
{
    if (m_slots.empty()) return;
    const Probe p = probe(row->partyId());
    size_t i = p.slot;
    PartyRow *head = rowOf(m_slots[i]);
    if (!head) return;
    if (head != row) {
        for (PartyRow *before = head; PartyRow *n = next(before); before = n)
            if (n == row) {
                setNext(before, next(row));
                break;
            }
        m_next.erase(row);
        return;
    }
    if (PartyRow *following = next(row)) {
        m_next.erase(row);
        m_slots[i] = tagged(following, p.tag);
        return;
    }
    // The id's last row: the slot empties, and the entries probed past it move back
    // so that none is cut off from its home slot.
    const size_t mask = m_slots.size() - 1;
    for (size_t j = (i + 1) & mask; m_slots[j]; j = (j + 1) & mask) {
        const size_t home = homeOf(FoldedIdHash{}(rowOf(m_slots[j])->partyId()));
        if (((j - home) & mask) >= ((j - i) & mask)) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = 0;
    --m_used;
}

void PartyIdIndex::moved(PartyRow *row)
{
    // Only an id that several rows share has an order to keep: a row alone with its id
    // (the usual conference has no other) keeps its slot wherever it goes, and a sorted
    // table moves rows thousands of times a second.
    if (m_next.empty()) return;
    remove(row);
    add(row);
}

void PartyIdIndex::reorder()
{
    // Only an id that several rows share has an order to keep: no id is hashed again,
    // and when no id is shared (the usual conference) no row is even looked at.
    if (m_next.empty()) return;
    for (quint64 &slot : m_slots) {
        PartyRow *head = rowOf(slot);
        if (!head || !next(head)) continue;
        QVarLengthArray<PartyRow *, 8> rows;
        for (PartyRow *r = head; r; r = next(r)) rows.push_back(r);
        std::sort(rows.begin(), rows.end(),
                  [](const PartyRow *a, const PartyRow *b) { return RowOrder::posOf(*a) < RowOrder::posOf(*b); });
        for (PartyRow *r : rows) m_next.erase(r);
        for (qsizetype k = 0; k + 1 < rows.size(); ++k) m_next[rows[k]] = rows[k + 1];
        slot = tagged(rows.front(), slot & kTagBits);
    }
}

void PartyIdIndex::clear()
{
    // The room stays: a table emptied is about to be filled again (a fresh list), and
    // growing back to 100,000 ids would rehash them all more than once on the way.
    std::fill(m_slots.begin(), m_slots.end(), 0);
    m_used = 0;
    m_next.clear();
}
