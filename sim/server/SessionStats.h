#pragma once
// What went over one console connection, kept after the connection ends so that the
// totals can be compared with what the console says it routed.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace sim {

struct SessionStats
{
    int session = 0;
    QString peer;
    bool connected = true;
    bool closedByBridge = false; // dropped on purpose after delivering what was sent
    quint64 envelopesSent = 0;  // framed envelopes, keep-alives not included
    quint64 keepAlivesSent = 0;
    quint64 framesReceived = 0;
    quint64 checksumMismatches = 0;
    quint64 keyMismatches = 0;
    quint64 ignoredRequests = 0; // unknown, malformed or not applicable
    quint64 oversizedFrames = 0;
    quint64 faultsInjected = 0;  // damaged frames, garbage, extra malformed envelopes
    QHash<QByteArray, quint64> sentByCommand;
};

} // namespace sim
