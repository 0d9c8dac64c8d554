#include "Batch.h"

#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"

namespace Batch {

QString currentId(const PartyTable &table)
{
    const PartyRow *row = table.current();
    return row ? row->partyId().toString() : QString();
}

QStringList liveIds(const PartyTable &table)
{
    QStringList ids;
    table.forEach([&](const PartyRow &r) {
        if (PartyCodes::isLive(r.connectState())) ids << r.partyId().toString();
    });
    return ids;
}

} // namespace Batch
