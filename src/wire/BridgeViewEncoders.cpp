/*
 * Builds each bridge-view message by naming its command and adding the fields one after another.
 * The order of the add calls is the field order on the wire, so moving or dropping one shifts all
 * the fields after it.
 */
#include "BridgeViewEncoders.h"

#include "wire/Commands.h"

namespace Wire {

namespace {
// One conference is four fields, the name going through addWide. The list and the added message
// share this, so their entries stay alike.
MessageBody &addConference(MessageBody &m, const ActiveConference &c)
{
    return m.add(c.id).addWide(c.name).add(c.key).add(c.groupKey);
}
} // namespace

MessageBody bridgeViewKey()
{
    return MessageBody(Command::BridgeViewKey);
}

MessageBody bridgeVersion(const QString &version)
{
    return MessageBody(Command::BridgeVersion).add(version);
}

MessageBody bridgeList(const QString &bridgeId)
{
    return MessageBody(Command::BridgeList).add(1).add(1).add(1).add(1).add(bridgeId);
}

MessageBody bridgeAttributes(const BridgeAttributes &b)
{
    return MessageBody(Command::BridgeAttributes)
        .add(b.id)
        .add(1)
        .add(b.state)
        .add(b.name)
        .add(b.type)
        .add(b.softwareVersion)
        .add(b.maxWocs)
        .add(b.totalPorts)
        .add(b.wocNumber);
}

MessageBody conferenceListPart(int part, qsizetype total, const QList<ActiveConference> &entries)
{
    MessageBody m(Command::ConferenceList);
    // Five conferences sent as parts of 3 and 2 start with 1, 1, 5, 3 and then 2, 0, 5, 2. The
    // caller does the splitting and passes the same total for each part.
    m.add(part).add(part == 1 ? 1 : 0).add(qint64(total)).add(qint64(entries.size()));
    for (const ActiveConference &c : entries)
        addConference(m, c);
    return m;
}

MessageBody conferenceAdded(const QString &bridgeId, const ActiveConference &c)
{
    MessageBody m(Command::ConferenceAdded);
    m.add(bridgeId);
    return addConference(m, c);
}

MessageBody conferenceRemoved(const QString &bridgeId, const QString &confId)
{
    // A removal names the conference by its id alone, without the other entry fields.
    return MessageBody(Command::ConferenceRemoved).add(bridgeId).add(confId);
}

} // namespace Wire
