#pragma once
// The bridge-view channel's messages as the console reads them: the bridges and the
// conferences running on them. One decoder per message; a malformed message gives
// the error that names its first bad field, and list pages keep the entries read
// before it.
#include "wire/Decoded.h"
#include "wire/FieldList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Wire {

// The bridge a bridge message is about (field 3): added, removed, or the one whose
// attributes follow. Unlisted bridges are ignored before their attributes are read.
Decoded<QString> decodeBridgeId(const FieldList &f);

// 3 id, 5 state (a 16-bit number; empty reads 0), 6 name, 7 type, 8 software version,
// 9 maximum WOCs, 10 total ports, 11 WOC number.
struct BridgeAttributes
{
    QString id;
    int state = 0;
    QString name, type, softwareVersion;
    int maxWocs = 0, totalPorts = 0, wocNumber = 0;
};
Decoded<BridgeAttributes> decodeBridgeAttributes(const FieldList &f);

// A conference running on a bridge: id, wide name, key, group key.
struct ActiveConference
{
    QString id, name, key, groupKey;
};
// One added or changed conference, from field 4.
Decoded<ActiveConference> decodeActiveConference(const FieldList &f);
// The conference a removal names (field 4).
Decoded<QString> decodeRemovedConference(const FieldList &f);

// One part of a list: 3 the part number, 4 the first-part mark, 5 the number of
// entries over all parts, 6 the count in this part, then the entries. The count never
// sizes anything: entries stop at the first field that is not there.
template <typename Entry> struct BridgeViewPage
{
    bool headerRead = false;
    int first = 0;
    int total = 0;
    QList<Entry> entries;
};
Decoded<BridgeViewPage<QString>> decodeBridgeList(const FieldList &f);
Decoded<BridgeViewPage<ActiveConference>> decodeConferenceList(const FieldList &f);

} // namespace Wire
