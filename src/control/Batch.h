#pragma once
// The batch form of the group requests: a count, then that many PartyIds.
#include "startup/RequestPath.h"

#include <QStringList>

class PartyTable;

namespace Batch {

Request append(Request request, const QStringList &ids);
// ACC.P.MOVE~{location}~1~{batch}
Request move(const char *location, const QStringList &ids);
// PartyId of the current row; empty when the table is empty.
QString currentId(const PartyTable &table);
// PartyId of every live row (a call is up), in table order.
QStringList liveIds(const PartyTable &table);

} // namespace Batch
