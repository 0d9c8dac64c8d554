#include "LaunchParams.h"

#include "codec/ConsoleError.h"
#include "startup/LaunchCipher.h"
#include "codec/TextUtil.h"

QString LaunchParams::normalisePasscode(const QString &decoded)
{
    return TextUtil::RightOf(QStringLiteral("0000") + TextUtil::trimmed(decoded), 4);
}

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
        r.params.confKey = LaunchCipher::decode(args[0].toLatin1());
        r.params.passcode = normalisePasscode(LaunchCipher::decode(args[1].toLatin1()));
        r.params.directoryNumber = TextUtil::toInt(LaunchCipher::decode(args[2].toLatin1()));
    } catch (const ConsoleError &e) {
        r.status = Status::ConversionFailed;
        r.error = e.message();
    }
    return r;
}
