#include "protocol/BvMessages.h"

#include "model/Conference.h"
#include "wire/Commands.h"

namespace sim {

namespace BvMessages {

static void addEntry(Message &m, const Conference &conf)
{
    m.add(conf.id()).addWide(conf.name()).add(conf.key()).add(conf.groupKey);
}

Message sa()
{
    return Message(Wire::Command::BridgeViewKey);
}

Message version()
{
    return Message(Wire::Command::BridgeVersion).add(kServerVersion);
}

Message bridgeList(const QString &bridgeId)
{
    return Message(Wire::Command::BridgeList).add(1).add(1).add(1).add(1).add(bridgeId);
}

Message bridgeAttributes(const QString &bridgeId)
{
    // State 1 (up), name, type, software version, conference units, ports, unit number.
    return Message(Wire::Command::BridgeAttributes)
        .add(bridgeId)
        .add(1)
        .add(1)
        .add("BRIDGE-1")
        .add("AUDIO")
        .add(kServerVersion)
        .add(8)
        .add(480)
        .add(1);
}

QList<Message> activeConferenceList(const QList<Conference *> &running, int perPart)
{
    perPart = std::max(perPart, 1);
    const qsizetype total = running.size();
    QList<Message> parts;
    qsizetype next = 0;
    int part = 1;
    do {
        const qsizetype n = std::min<qsizetype>(perPart, total - next);
        Message m(Wire::Command::ConferenceList);
        m.add(part).add(part == 1 ? 1 : 0).add(qint64(total)).add(qint64(n));
        for (qsizetype i = 0; i < n; ++i) addEntry(m, *running[next + i]);
        parts.append(m);
        next += n;
        ++part;
    } while (next < total);
    return parts;
}

Message conferenceAdded(const QString &bridgeId, const Conference &conf)
{
    Message m(Wire::Command::ConferenceAdded);
    m.add(bridgeId);
    addEntry(m, conf);
    return m;
}

Message conferenceRemoved(const QString &bridgeId, const QString &confId)
{
    return Message(Wire::Command::ConferenceRemoved).add(bridgeId).add(confId);
}

} // namespace BvMessages

} // namespace sim
