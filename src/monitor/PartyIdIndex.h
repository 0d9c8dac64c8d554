#pragma once
// The table's rows by participant id, letters compared without regard to case. One
// pointer per id in an open-addressed array, probed linearly; the rows that share an id
// (a bridge may send one id many times) hang off the first in table order. A map node
// and a copy of the id for every participant cost more than the row's own texts.
#include "monitor/PartyRow.h"

#include <QStringView>
#include <vector>

class PartyIdIndex
{
public:
    // The first row of the id in table order; the others follow through nextSameId.
    PartyRow *first(QStringView id) const;
    // Adds a row at its place among the rows of its id; it must already be at its place in the table.
    void add(PartyRow *row);
    void remove(PartyRow *row);
    // After the rows changed order: each id's rows again in table order.
    void reorder();
    void clear();

private:
    size_t slotOf(QStringView id) const;
    size_t find(QStringView id) const; // the id's slot, or the empty slot where it would go
    void grow();

    std::vector<PartyRow *> m_slots; // a power of two long, at most three quarters used
    size_t m_used = 0;
    size_t m_chained = 0; // rows that follow another of their id
};
