#pragma once
// The participants a group request names: the current row's, every live one's,
// every ticked one's or everyone's, in table order as the command is given.
#include "base/TextArray.h"

#include <QString>

class PartyTable;

namespace Batch {

// PartyId of the current row; empty when the table is empty.
QString currentId(const PartyTable &table);
// PartyId of every live row (a call is up).
TextArray liveIds(const PartyTable &table);
// PartyId of every ticked row.
TextArray tickedIds(const PartyTable &table);
// PartyId of every row.
TextArray allIds(const PartyTable &table);

} // namespace Batch
