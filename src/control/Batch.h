#pragma once
// The participants a group request names: the current row's, or every live one's.
#include <QString>
#include <QStringList>

class PartyTable;

namespace Batch {

// PartyId of the current row; empty when the table is empty.
QString currentId(const PartyTable &table);
// PartyId of every live row (a call is up), in table order.
QStringList liveIds(const PartyTable &table);

} // namespace Batch
