// orvanta-bridge-sim: a bridge control server for the operator console to talk to.
#include "BridgeSimulator.h"
#include "SimOptions.h"
#include "server/SimLog.h"
#include "web/ConsoleLink.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Signals are handled from inside the event loop: SIGINT and SIGTERM end it (so the
// counters still print and the account is written), SIGUSR1 writes the account and
// cuts the consoles off, SIGUSR2 is a short outage.
void handleSignals(QCoreApplication &app, sim::BridgeSimulator &sim)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier, &sim] {
        char byte = 0;
        if (::read(g_signalPipe[0], &byte, 1) != 1) return;
        switch (int(byte)) {
        case SIGUSR1:
            sim.writeAccount(); // the meeting as it stood before the consoles lost it
            sim.dropConnections();
            break;
        case SIGUSR2:
            if (!sim.isRunning()) break;
            sim.stop();
            QTimer::singleShot(3000, &sim, [&sim] {
                if (!sim.start()) sim.log().event(QStringLiteral("cannot listen again: ") + sim.errorString());
            });
            break;
        default:
            notifier->setEnabled(false);
            QCoreApplication::quit();
        }
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) sigaction(number, &action, nullptr);
}

void printCounters(QTextStream &out, const sim::BridgeSimulator &sim)
{
    for (const sim::SessionStats &s : sim.sessionStats()) {
        out << "SESSION " << s.session << ' ' << s.peer << " envelopes-sent " << s.envelopesSent
            << " keepalives-sent " << s.keepAlivesSent << " frames-received " << s.framesReceived
            << " checksum-mismatches " << s.checksumMismatches << " key-mismatches " << s.keyMismatches
            << " ignored " << s.ignoredRequests << '\n';
        QList<QByteArray> commands = s.sentByCommand.keys();
        std::sort(commands.begin(), commands.end());
        for (const QByteArray &c : commands) out << "  " << c << ' ' << s.sentByCommand.value(c) << '\n';
    }
    out << "TOTAL envelopes-sent " << sim.envelopesSent() << " checksum-mismatches " << sim.checksumMismatches()
        << " key-mismatches " << sim.keyMismatches() << " load-changes " << sim.loadChanges() << '\n';
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-bridge-sim"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const sim::CommandLine cmd = sim::parseCommandLine(app.arguments());
    switch (cmd.action) {
    case sim::CommandLine::Action::Help: out << cmd.text; return 0;
    case sim::CommandLine::Action::Error: err << cmd.text << "\n"; return 2;
    case sim::CommandLine::Action::Encode:
        for (const QString &line : sim::encodeLaunchParameters(cmd.encodeArgs[0], cmd.encodeArgs[1], cmd.encodeArgs[2]))
            out << line << '\n';
        // Standard output stays the three arguments that scripts read line by line;
        // the web page's link for the same conference (host view) goes beside it.
        err << "link: " << sim::consoleLink(cmd.encodeArgs[0], cmd.encodeArgs[1], cmd.encodeArgs[2]) << '\n';
        return 0;
    case sim::CommandLine::Action::Run: break;
    }

    sim::BridgeSimulator sim(cmd.options);
    handleSignals(app, sim);
    QObject::connect(&sim.log(), &sim::SimLog::eventLine, &app, [&err](const QString &line) {
        err << line << '\n';
        err.flush();
    });
    QObject::connect(&sim.log(), &sim::SimLog::trafficLine, &app, [&err](const QString &line) {
        err << line << '\n';
        err.flush();
    });
    if (!sim.start()) {
        err << "cannot listen on " << cmd.options.host << ':' << cmd.options.port << ": " << sim.errorString() << '\n';
        return 1;
    }
    out << "PORT " << sim.port() << '\n';
    if (sim.httpPort() != 0) out << "HTTP " << sim.httpPort() << '\n';
    out.flush();

    if (cmd.options.duration > 0) {
        if (cmd.options.rate > 0) {
            // A moment after the last change, so it has left the socket.
            QObject::connect(&sim, &sim::BridgeSimulator::loadFinished, &app, [] { QTimer::singleShot(1000, qApp, &QCoreApplication::quit); });
        } else {
            QTimer::singleShot(qint64(cmd.options.duration * 1000), &app, &QCoreApplication::quit);
        }
    }
    const int rc = app.exec();
    sim.stop();
    sim.writeAccount();
    printCounters(out, sim);
    return rc;
}
