/*
 * Turns the program's arguments into a CommandLine that tells the caller what to do next: run with
 * the options, print launch parameters, print a text or report an error. Nothing here prints or
 * exits, so the caller has to look at the action before it uses the options. Help, version and
 * --encode are settled first and return early, before any number is checked. The remaining
 * settings are then read in one pass, where a bad value is noted and becomes an error at the end.
 * The launch parameters themselves are produced by a separate function, from the three arguments
 * that --encode collected.
 */
#include "SimOptions.h"

#include "wire/LaunchCipher.h"

#include <QCommandLineParser>

namespace sim {

// The list must begin with the program name, as QCommandLineParser skips the first entry. A parse
// failure is tested before anything else, so an unknown option gives Error even next to --help.
CommandLine parseCommandLine(const QStringList &arguments)
{
    // Host, port, key, passcode, ring time and seed take their defaults from this object, so
    // changing them in the struct is enough. --http-port and --keepalive spell theirs out below:
    // the "5" seconds there has to agree with keepAliveMs = 5000.
    const SimOptions defaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated bridge control server: serves the operator console's bridge view, conference "
        "control and conference view channels with a demo conference, and the directory web server. "
        "Participants ask to speak with *1 (and withdraw with *2) while a question period is open, and vote "
        "with the number of an answer. "
        "SIGUSR1 cuts every console connection off; SIGUSR2 takes the bridge down for 3 seconds and brings it "
        "back on the same ports with its conferences as they were. With --account, SIGUSR1 first writes the account."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on (default %1).").arg(defaults.host), QStringLiteral("address"), defaults.host);
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one (default %1).").arg(defaults.port), QStringLiteral("port"), QString::number(defaults.port));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Conference key of the demo conference (default %1).").arg(defaults.confKey), QStringLiteral("key"), defaults.confKey);
    const QCommandLineOption passcode(QStringLiteral("passcode"), QStringLiteral("Passcode of the demo conference (default %1).").arg(defaults.passcode), QStringLiteral("passcode"), defaults.passcode);
    // An option declared without a value name is a plain flag: it takes no value and is read with
    // isSet().
    const QCommandLineOption inactive(QStringLiteral("inactive"), QStringLiteral("The demo conference waits to be activated by its passcode."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("No spontaneous joins, talk, keys or alerts; every dialled call answers."));
    // No default value is declared here, so when the option is absent number() returns the
    // fallback it is called with.
    const QCommandLineOption load(QStringLiteral("load"), QStringLiteral("Demo conference of N generated participants."), QStringLiteral("N"));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("M participant state changes per second in the demo conference, from the first console that watches it."), QStringLiteral("M"));
    const QCommandLineOption duration(QStringLiteral("duration"), QStringLiteral("Run the state changes for S seconds, then exit (without --rate: exit after S seconds)."), QStringLiteral("S"));
    const QCommandLineOption voteLoad(QStringLiteral("vote-load"), QStringLiteral("Demo conference of N generated participants (unless --load is larger) who vote on a motion from the first console that watches it; counts go out about 50 times a second."), QStringLiteral("N"));
    const QCommandLineOption voteSeconds(QStringLiteral("vote-seconds"), QStringLiteral("Seconds over which the room casts its ballots once a vote starts (default 4; 10 with --vote-load)."), QStringLiteral("S"));
    const QCommandLineOption httpPort(QStringLiteral("http-port"), QStringLiteral("Port of the directory web server (getGroup.php, getUser.php) and of the conference web page (/) with a link that opens the console on each conference; 0 picks a free one, -1 serves no directory (default 0)."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption directorySize(QStringLiteral("directory-size"), QStringLiteral("N people in every directory, the demo's own (1001) first, then made-up ones (default: the demo's 17, 30 elsewhere)."), QStringLiteral("N"));
    const QCommandLineOption httpDelay(QStringLiteral("http-delay-ms"), QStringLiteral("The directory answers only after this many ms."), QStringLiteral("ms"));
    const QCommandLineOption httpStatus(QStringLiteral("http-status"), QStringLiteral("The directory fails with this HTTP status (for example 404 or 500)."), QStringLiteral("code"));
    const QCommandLineOption httpTruncate(QStringLiteral("http-truncate"), QStringLiteral("The directory sends only the first N bytes of each body, announces the whole length and closes the connection."), QStringLiteral("N"));
    const QCommandLineOption httpFaultPath(QStringLiteral("http-fault-path"), QStringLiteral("Delay, status and truncation apply only to this request: getGroup.php or getUser.php."), QStringLiteral("path"));
    const QCommandLineOption dropEvery(QStringLiteral("drop-every"), QStringLiteral("Cut every console connection off every S seconds, so consoles have to reconnect."), QStringLiteral("S"));
    const QCommandLineOption faults(QStringLiteral("faults"), QStringLiteral("Things going wrong at random (from --seed), RATE per second on average: connections dropped mid-frame, frames cut in two, garbage between frames, wrong checksums, logins answered late or not at all, malformed envelopes and unknown commands, stalled directory requests."), QStringLiteral("RATE"));
    const QCommandLineOption keepAlive(QStringLiteral("keepalive"), QStringLiteral("Seconds between keep-alive frames; 0 for none (default 5)."), QStringLiteral("S"), QStringLiteral("5"));
    const QCommandLineOption ring(QStringLiteral("ring-ms"), QStringLiteral("Ring time of a dialled call in ms (default %1).").arg(defaults.ringMs), QStringLiteral("ms"), QString::number(defaults.ringMs));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the random activity and keys."), QStringLiteral("n"), QString::number(defaults.seed));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Print every envelope received and sent to stderr."));
    const QCommandLineOption account(QStringLiteral("account"), QStringLiteral("Keep the bridge's own account of the demo conference's meeting from the first console that watches it (connections, talk, floors, vote rounds) and write it to FILE as JSON when the conference ends, on SIGUSR1 and on exit."), QStringLiteral("FILE"));
    // A flag as well: KEY PASSCODE DIRNO arrive as positional arguments, not as this option's
    // value.
    const QCommandLineOption encode(QStringLiteral("encode"), QStringLiteral("Print the scrambled launch parameters for KEY PASSCODE DIRNO, one a line, and on stderr the orvanta-console:// link that starts the console on them in the host view, then exit."));
    // An option has to be in this list before parse() runs, or the parser rejects it as unknown.
    parser.addOptions({help, version, host, port, key, passcode, inactive, quiet, load, rate, duration, voteLoad, voteSeconds, httpPort, directorySize, httpDelay, httpStatus, httpTruncate, httpFaultPath, dropEvery, faults, keepAlive, ring, seed, log, account, encode});
    parser.addPositionalArgument(QStringLiteral("KEY PASSCODE DIRNO"), QStringLiteral("With --encode only."));

    CommandLine out;
    // Fills in the error and returns a copy of the result, so a check can leave the function with
    // "return fail(...)".
    auto fail = [&out](const QString &why) {
        out.action = CommandLine::Action::Error;
        out.text = why;
        return out;
    };
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (parser.isSet(help)) {
        out.action = CommandLine::Action::Help;
        out.text = parser.helpText();
        return out;
    }
    if (parser.isSet(version)) {
        out.action = CommandLine::Action::Help; // printed and done, like the help
        out.text = QStringLiteral("orvanta-bridge-sim %1\n").arg(QStringLiteral(ORVANTA_VERSION));
        return out;
    }
    // This mode returns before the numbers are read, so a bad --port next to --encode goes
    // unreported, and the options keep their defaults.
    if (parser.isSet(encode)) {
        if (parser.positionalArguments().size() != 3) return fail(QStringLiteral("--encode takes KEY PASSCODE DIRNO"));
        out.action = CommandLine::Action::Encode;
        out.encodeArgs = parser.positionalArguments();
        return out;
    }
    // Catches stray words when the simulator is to run: in "--load 50 60" the 50 belongs to --load
    // and the 60 is refused here.
    if (!parser.positionalArguments().isEmpty()) return fail(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first());

    SimOptions &o = out.options;
    bool ok = true;
    // Reads one numeric option; min and max themselves are accepted. A failure clears ok and sets
    // the text but does not stop the pass, so with several bad values the message of the last one
    // remains. For example, --port 70000 gives "--port must be a number from 0 to 65535".
    auto number = [&](const QCommandLineOption &opt, double min, double max, double fallback) {
        // The fallback counts only for an option that is absent and has no declared default. An
        // absent --keepalive goes on with its default "5" and is converted like a typed value, so
        // the fallback in its call is not reached.
        if (!parser.isSet(opt) && opt.defaultValues().isEmpty()) return fallback;
        bool good = false;
        const double v = parser.value(opt).toDouble(&good);
        if (!good || v < min || v > max) {
            ok = false;
            out.text = QStringLiteral("--%1 must be a number from %2 to %3").arg(opt.names().first()).arg(min).arg(max);
        }
        return v;
    };
    o.host = parser.value(host);
    o.port = quint16(number(port, 0, 65535, 0));
    o.confKey = parser.value(key);
    o.passcode = parser.value(passcode);
    o.startActive = !parser.isSet(inactive);
    o.quiet = parser.isSet(quiet);
    // The cast drops a fraction after the range check: --load 2.5 gives 2 participants.
    o.load = int(number(load, 0, 1000000, 0));
    o.rate = number(rate, 0, 1000000, 0);
    o.duration = number(duration, 0, 1e7, 0);
    o.voteLoad = int(number(voteLoad, 0, 1000000, 0));
    // Leaving the option out and giving 0 both store 0, which stands for the built-in voting time.
    o.voteSeconds = number(voteSeconds, 0, 3600, 0);
    o.httpPort = int(number(httpPort, -1, 65535, 0));
    o.directorySize = qsizetype(number(directorySize, 0, 1000000, 0));
    o.httpFaults.delayMs = int(number(httpDelay, 0, 600000, 0));
    o.httpFaults.status = int(number(httpStatus, 0, 599, 0));
    // number() can check just one range, and 0 has to pass because it means that no status is
    // forced. The gap from 1 to 99 is therefore refused separately: 404 passes, 42 does not.
    if (o.httpFaults.status != 0 && o.httpFaults.status < 100) {
        ok = false;
        out.text = QStringLiteral("--http-status must be an HTTP status from 100 to 599");
    }
    // The fallback lies outside the accepted range, so an absent option (-1) can be told from
    // --http-truncate 0, which asks for no body bytes at all.
    o.httpFaults.truncateAt = qint64(number(httpTruncate, 0, 1e9, -1));
    o.httpFaults.onlyPath = parser.value(httpFaultPath);
    o.dropEverySeconds = number(dropEvery, 0, 86400, 0);
    o.faultsPerSecond = number(faults, 0, 1000, 0);
    // An empty path passes, since the option is optional. Otherwise the name must match exactly,
    // including case and without a leading slash.
    if (!o.httpFaults.onlyPath.isEmpty() && o.httpFaults.onlyPath != u"getGroup.php" && o.httpFaults.onlyPath != u"getUser.php") {
        ok = false;
        out.text = QStringLiteral("--http-fault-path must be getGroup.php or getUser.php");
    }
    // Multiplied before the cast, so fractions of a second survive: 0.5 becomes 500 ms. The upper
    // limit of 3600 gives 3,600,000, well within an int.
    o.keepAliveMs = int(number(keepAlive, 0, 3600, 5) * 1000);
    o.ringMs = int(number(ring, 0, 600000, defaults.ringMs));
    // The upper limit is the largest quint32, which a double still holds exactly.
    o.seed = quint32(number(seed, 0, 4294967295.0, defaults.seed));
    o.traceEnvelopes = parser.isSet(log);
    o.accountPath = parser.value(account);
    // The action is Run unless it is changed, so this line is what keeps a bad value from starting
    // the simulator. The options may be partly filled with rejected values at this point.
    if (!ok) out.action = CommandLine::Action::Error;
    return out;
}

// The result has the same order as encodeArgs, key, passcode, directory number, and callers tell
// the three apart by position alone. fromLatin1 maps each encoded byte to one character, so none
// is lost or merged.
QStringList encodeLaunchParameters(const QString &key, const QString &passcode, const QString &directoryNumber)
{
    return {QString::fromLatin1(LaunchCipher::encode(key)), QString::fromLatin1(LaunchCipher::encode(passcode)),
            QString::fromLatin1(LaunchCipher::encode(directoryNumber))};
}

} // namespace sim
