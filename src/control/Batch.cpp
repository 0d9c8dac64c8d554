#include "Batch.h"

#include "monitor/PartyCodes.h"
#include "startup/ConfSession.h"

namespace Batch {

Request append(Request request, const QStringList &ids)
{
    request.arg(int(ids.size()));
    for (const QString &id : ids) request.arg(id);
    return request;
}

Request move(const char *location, const QStringList &ids)
{
    return append(Request("ACC.P.MOVE").arg(location).arg("1"), ids);
}

QString currentId(const ConfSession &session)
{
    const PartyRow *row = session.tbParty.current();
    return row ? row->PartyId : QString();
}

QStringList liveIds(const ConfSession &session)
{
    QStringList ids;
    session.tbParty.forEach([&](const PartyRow &r) {
        if (PartyCodes::isLive(r.ConnectState)) ids << r.PartyId;
    });
    return ids;
}

} // namespace Batch
