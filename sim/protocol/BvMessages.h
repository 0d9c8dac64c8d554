#pragma once
// Messages of the bridge-view channel: the bridges and the running conferences.
#include "protocol/Message.h"

#include <QList>

namespace sim {

class Conference;

namespace BvMessages {

inline const char *kServerVersion = "3.1";

Message sa();
Message version();
// Field 3 the part number, 4 the first-part flag, 5 the number of entries over all
// parts, 6 the count in this part, then the entries.
Message bridgeList(const QString &bridgeId);
Message bridgeAttributes(const QString &bridgeId);
QList<Message> activeConferenceList(const QList<Conference *> &running, int perPart = 50);
Message conferenceAdded(const QString &bridgeId, const Conference &conf);
Message conferenceRemoved(const QString &bridgeId, const QString &confId);

} // namespace BvMessages

} // namespace sim
