#pragma once
// The table's rows by participant id, letters compared without regard to case. One
// pointer per id in an open-addressed array, probed linearly; the rows that share an id
// (a bridge may send one id many times) follow the first in table order through a map
// of their own, so that the usual row, alone with its id, carries no link. A map node
// and a copy of the id for every participant cost more than the row's own texts.
#include "monitor/PartyRow.h"

#include <QStringView>
#include <QtGlobal>
#include <unordered_map>
#include <vector>

class PartyIdIndex
{
public:
    // The first row of the id in table order; the others follow through next.
    PartyRow *first(QStringView id) const;
    // The next row of the same id in table order, or nullptr.
    PartyRow *next(const PartyRow *row) const
    {
        if (m_next.empty()) return nullptr;
        const auto it = m_next.find(row);
        return it == m_next.end() ? nullptr : it->second;
    }
    // The row has moved to another place in the table: it takes its place among the
    // rows of its id again.
    void moved(PartyRow *row);
    // Adds a row at its place among the rows of its id; it must already be at its place in the table.
    void add(PartyRow *row);
    void remove(PartyRow *row);
    // After the rows changed order: each id's rows again in table order.
    void reorder();
    void clear();

private:
    // A slot holds a row's address and, in the sixteen bits above it that an address
    // never uses, a tag from its id's hash: a probe past another id reads no row. A
    // lookup that reads each row it passes waits on memory twice a slot (the row, then
    // its texts), and the table is looked up for nearly every received message.
    static_assert(sizeof(quintptr) == 8, "row addresses leave the top sixteen bits free");
    static constexpr quint64 kTagBits = 0xFFFF000000000000ull;
    static PartyRow *rowOf(quint64 slot) { return reinterpret_cast<PartyRow *>(slot & ~kTagBits); }
    static quint64 tagged(PartyRow *row, quint64 tag)
    {
        Q_ASSERT((quint64(quintptr(row)) & kTagBits) == 0);
        return quint64(quintptr(row)) | tag;
    }
    struct Probe
    {
        size_t slot; // the id's slot, or the empty slot where it would go
        quint64 tag;
    };
    Probe probe(QStringView id) const;
    size_t homeOf(size_t hash) const; // where a probe for the id of this hash starts
    void grow();
    void setNext(const PartyRow *row, PartyRow *next);

    std::vector<quint64> m_slots; // a power of two long, at most three quarters used; 0 is empty
    size_t m_used = 0;
    std::unordered_map<const PartyRow *, PartyRow *> m_next; // only rows followed by another of their id
};
