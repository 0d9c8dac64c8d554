#include "Batch.h"

#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"

namespace Batch {

QString currentId(const PartyTable &table)
{
    const PartyRow *row = table.current();
    return row ? row->PartyId : QString();
}

QStringList liveIds(const PartyTable &table)
{
    QStringList ids;
    table.forEach([&](const PartyRow &r) {
        if (PartyCodes::isLive(r.ConnectState)) ids << r.PartyId;
    });
    return ids;
}

} // namespace Batch
