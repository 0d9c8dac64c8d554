#pragma once
// The bridge-view channel's messages as the bridge writes them, one encoder per message.
#include "wire/BridgeViewMessages.h"
#include "wire/MessageBody.h"

#include <QList>
#include <QString>

namespace Wire {

MessageBody bridgeViewKey();
MessageBody bridgeVersion(const QString &version);
// A bridge list of one bridge: part 1 of 1, one entry.
MessageBody bridgeList(const QString &bridgeId);
// 3 id, 4 a mark the console does not read, then the attributes in their fields.
MessageBody bridgeAttributes(const BridgeAttributes &b);
// One part of the running conferences: 3 the part number, 4 the first-part mark,
// 5 the number of entries over all parts, 6 the count in this part, then the entries.
MessageBody conferenceListPart(int part, qsizetype total, const QList<ActiveConference> &entries);
MessageBody conferenceAdded(const QString &bridgeId, const ActiveConference &c);
MessageBody conferenceRemoved(const QString &bridgeId, const QString &confId);

} // namespace Wire
