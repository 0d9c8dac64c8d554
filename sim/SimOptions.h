#pragma once
// How the simulated bridge is set up, and the command line that sets it.
#include "directory/HttpFaults.h"

#include <QString>
#include <QStringList>

namespace sim {

struct SimOptions
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 7100;          // 0: any free port
    QString confKey = QStringLiteral("AGM2026");
    QString passcode = QStringLiteral("4827");
    bool startActive = true;      // the demo conference is running from the start
    bool otherConferences = true; // a few more conferences besides the demo
    bool quiet = false;           // no spontaneous activity and every call answered
    int load = 0;                 // demo roster of this many generated participants
    double rate = 0;              // state changes per second in the demo conference
    double duration = 0;          // seconds of load (or of the whole run); 0: no end
    int voteLoad = 0;             // a vote among this many generated participants
    double voteSeconds = 0;       // time over which the room votes; 0: 4 s, 10 s under vote load
    int httpPort = 0;             // the directory web server; 0: any free port, -1: none
    qsizetype directorySize = 0;  // people per directory; 0: each its own
    HttpFaults httpFaults;
    double dropEverySeconds = 0;  // cut every console off this often; 0: never
    double faultsPerSecond = 0;   // faults on purpose (FaultInjector.h); 0: none
    bool traceEnvelopes = false;
    int keepAliveMs = 5000;
    int ringMs = 700;
    quint32 seed = 2026;
    QString accountPath;          // the demo conference's account as JSON; empty: none written
};

struct CommandLine
{
    enum class Action { Run, Encode, Help, Error };
    Action action = Action::Run;
    SimOptions options;
    QStringList encodeArgs; // key, passcode, directory number
    QString text;           // the help text, or what is wrong
};

CommandLine parseCommandLine(const QStringList &arguments);

// The caller's side of the launch: the three scrambled parameters, in order.
QStringList encodeLaunchParameters(const QString &key, const QString &passcode, const QString &directoryNumber);

} // namespace sim
