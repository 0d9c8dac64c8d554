/*
 * Adds records by linear probing; the stored hashes let growth re-place each record without
 * reading its id.
 */
#include "FoldedIdSlots.h"

#include <algorithm>
#include <bit>
#include <utility>

void FoldedIdSlots::place(Slot slot)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = homeOf(slot.hash);
    while (m_slots[i].record >= 0)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

void FoldedIdSlots::add(qint32 record, quint32 hash)
{
    // Grown at 70% used: a longer run of probes costs more than the slots saved.
    if ((m_used + 1) * 10 > m_slots.size() * 7) {
        const size_t grown = std::max<size_t>(64, m_slots.size() * 2);
        const std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(grown));
        // Set before re-placing, since homeOf uses it: 64 slots give 58, leaving the product's top
        // six bits as the index.
        m_shift = 64 - std::countr_zero(grown);
        for (const Slot &slot : old)
            if (slot.record >= 0) place(slot);
    }
    place({record, hash});
    ++m_used;
}
