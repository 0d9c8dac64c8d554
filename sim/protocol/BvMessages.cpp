/*
 * Builds the bridge-view messages: the simulated bridge with its fixed attributes, and the
 * conferences running on it. The list and the single added message describe a conference through
 * the same helper, so their entries agree.
 */
#include "protocol/BvMessages.h"

#include "model/Conference.h"
#include "wire/BridgeViewEncoders.h"

namespace sim {

namespace BvMessages {

static Wire::ActiveConference onWire(const Conference &conf)
{
    return {conf.id(), conf.name(), conf.key(), conf.groupKey};
}

Message sa()
{
    return Wire::bridgeViewKey();
}

Message version()
{
    return Wire::bridgeVersion(QString::fromLatin1(kServerVersion));
}

Message bridgeList(const QString &bridgeId)
{
    return Wire::bridgeList(bridgeId);
}

Message bridgeAttributes(const QString &bridgeId)
{
    // State 1 (up), name, type, software version, conference units, ports, unit number.
    Wire::BridgeAttributes b;
    b.id = bridgeId;
    b.state = 1;
    b.name = QStringLiteral("BRIDGE-1");
    b.type = QStringLiteral("AUDIO");
    // The same constant feeds version(), so both messages report one version.
    b.softwareVersion = QString::fromLatin1(kServerVersion);
    b.maxWocs = 8;
    b.totalPorts = 480;
    b.wocNumber = 1;
    return Wire::bridgeAttributes(b);
}

QList<Message> activeConferenceList(const QList<Conference *> &running, int perPart)
{
    // At least one entry per part; with zero, next would never advance and the loop below would
    // not end.
    perPart = std::max(perPart, 1);
    const qsizetype total = running.size();
    QList<Message> parts;
    qsizetype next = 0;
    int part = 1;
    // The body runs before the test, so an empty list still gives one part with a total of 0. With
    // 120 conferences and 50 per part, the parts hold 50, 50 and 20, and each states the total of
    // 120.
    do {
        const qsizetype n = std::min<qsizetype>(perPart, total - next);
        QList<Wire::ActiveConference> entries;
        for (qsizetype i = 0; i < n; ++i)
            entries << onWire(*running[next + i]);
        parts.append(Wire::conferenceListPart(part, total, entries));
        next += n;
        ++part;
    } while (next < total);
    return parts;
}

Message conferenceAdded(const QString &bridgeId, const Conference &conf)
{
    return Wire::conferenceAdded(bridgeId, onWire(conf));
}

Message conferenceRemoved(const QString &bridgeId, const QString &confId)
{
    return Wire::conferenceRemoved(bridgeId, confId);
}

} // namespace BvMessages

} // namespace sim
