#pragma once
// Record numbers by participant id, letters compared without regard to case: an
// open-addressed array, each slot with its id's hash, so that a probe past another id
// reads neither the record nor its texts. The records stay with their owner, who tells
// a lookup how to read a record's id; records are only ever added. A map node and a
// copy of the id per entry would cost more, and ids are looked up many times a second.
#include "monitor/FoldedId.h"

#include <QStringView>
#include <vector>

class FoldedIdSlots
{
public:
    static quint32 hashOf(QStringView id)
    {
        const size_t h = FoldedIdHash{}(id);
        return quint32(h ^ (h >> 32));
    }

    // The record of the id (idOf(record) reads a record's id), or -1.
    template <typename IdOf> qint32 find(QStringView id, quint32 hash, const IdOf &idOf) const
    {
        if (m_slots.empty()) return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = homeOf(hash);; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.record < 0) return -1;
            if (slot.hash == hash && FoldedIdEqual{}(idOf(slot.record), id)) return slot.record;
        }
    }
    // The record of an id that find did not know.
    void add(qint32 record, quint32 hash);

private:
    struct Slot
    {
        qint32 record = -1; // -1: empty
        quint32 hash = 0;
    };
    size_t homeOf(quint32 hash) const { return size_t((quint64(hash) * 0x9E3779B97F4A7C15ull) >> m_shift); }
    void place(Slot slot);

    std::vector<Slot> m_slots; // a power of two long, at most 70% used
    size_t m_used = 0;
    int m_shift = 64; // 64 - log2(slots)
};
