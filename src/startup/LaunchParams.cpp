#include "LaunchParams.h"

#include "base/ConsoleError.h"
#include "base/TextUtil.h"
#include "wire/LaunchCipher.h"
#include "startup/LaunchLink.h"

QString LaunchParams::normalisePasscode(const QString &decoded)
{
    return TextUtil::rightOf(QStringLiteral("0000") + TextUtil::trimmed(decoded), 4);
}

namespace {
// The passcode goes into the activation request as a field of its own, and the key
// is matched against the bridge's list: a "~" or a control character in either is a
// launcher's fault, never something to send (a "~" would split the request).
QString fitForTheWire(const QString &decoded)
{
    if (!decoded.contains(QLatin1Char('~')) && TextUtil::firstControl(decoded) < 0) return decoded;
    // The box shows no raw control character.
    const QString shown = TextUtil::controlsReplaced(decoded.left(64), QLatin1Char('?'));
    throw ConsoleError::conversion(QStringLiteral("'%1' is not a valid launch parameter").arg(shown));
}
} // namespace

LaunchParams LaunchParams::diagnosticDefaults()
{
    LaunchParams p;
    p.confKey = QStringLiteral("DEMO");
    p.passcode = QStringLiteral("1234");
    p.directoryNumber = 1;
    p.role = QStringLiteral("A");
    return p;
}

LaunchParams::Result LaunchParams::read(const QStringList &args, bool diagnostic)
{
    Result r;
    // The web page's link carries the same four arguments; a link that cannot be
    // read is as good as a start without them.
    if (args.size() == 1) {
        if (const std::optional<QStringList> fromLink = LaunchLink::arguments(args[0]))
            return read(*fromLink, diagnostic);
    }
    if (args.size() != 4) {
        if (diagnostic) {
            r.params = diagnosticDefaults();
            return r;
        }
        r.status = Status::WrongArgumentCount;
        return r;
    }
    r.params.role = args[3];
    try {
        r.params.confKey = fitForTheWire(LaunchCipher::decode(args[0].toLatin1()));
        // Checked before the cut to four characters, which could drop the bad part.
        r.params.passcode =
            normalisePasscode(fitForTheWire(TextUtil::trimmed(LaunchCipher::decode(args[1].toLatin1()))));
        r.params.directoryNumber = TextUtil::toInt(LaunchCipher::decode(args[2].toLatin1()));
    } catch (const ConsoleError &e) {
        r.status = Status::ConversionFailed;
        r.error = e.message();
    }
    return r;
}
