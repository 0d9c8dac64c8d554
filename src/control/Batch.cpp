#include "Batch.h"

#include "monitor/PartyCodes.h"
#include "monitor/PartyTable.h"
#include "wire/Commands.h"

namespace Batch {

Request append(Request request, const QStringList &ids)
{
    request.arg(int(ids.size()));
    for (const QString &id : ids) request.arg(id);
    return request;
}

Request move(const char *location, const QStringList &ids)
{
    return append(Request(Wire::Command::MoveParties).arg(location).arg("1"), ids);
}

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
