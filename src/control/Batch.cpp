/*
 * Copies participant ids out of the table for the group commands. The list functions differ only
 * in the predicate they hand to idsOf, and no match gives an empty list.
 */
#include "Batch.h"

#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"

namespace Batch {

namespace {
// Ids are a few characters: one guess at the buffer saves its growing.
constexpr qsizetype kUnitsPerId = 12;

template <typename Which> TextArray idsOf(const PartyTable &table, Which which)
{
    TextArray ids;
    // Sized as if every row matched: 50 rows reserve 50 ids and 600 units, even when few are
    // ticked.
    ids.reserve(table.size(), table.size() * kUnitsPerId);
    table.forEach([&](const PartyRow &r) {
        if (which(r)) ids.append(r.partyId());
    });
    return ids;
}
} // namespace

QString currentId(const PartyTable &table)
{
    const PartyRow *row = table.current();
    return row ? row->partyId().toString() : QString();
}

TextArray liveIds(const PartyTable &table)
{
    return idsOf(table, [](const PartyRow &r) { return PartyCodes::isLive(r.connectState()); });
}

TextArray tickedIds(const PartyTable &table)
{
    return idsOf(table, [](const PartyRow &r) { return r.chk; });
}

TextArray allIds(const PartyTable &table)
{
    return idsOf(table, [](const PartyRow &) { return true; });
}

} // namespace Batch
