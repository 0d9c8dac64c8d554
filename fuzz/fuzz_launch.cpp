// The launch arguments on arbitrary bytes: the input's lines are the arguments after
// the program name (four when well formed), read as a host and as a diagnostic
// build would; the cipher is run both ways over them.
// Findings besides crashes: an exception other than ConsoleError, a passcode that is
// not four characters, a role not taken as given, a scrambled text that does not
// decode to what was scrambled.
#include "FuzzChecks.h"
#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "wire/LaunchCipher.h"
#include "startup/LaunchLink.h"
#include "startup/LaunchParams.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

using Fuzz::check;
using Fuzz::fail;

bool isHexText(QByteArrayView t)
{
    if (t.size() % 2 != 0) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void roundTrip(const QString &plain, quint16 key)
{
    const QByteArray scrambled = LaunchCipher::encode(plain, key);
    check(isHexText(scrambled), "a scrambled text that is not hexadecimal pairs");
    check(scrambled.size() == 2 * Cp949::encode(plain).size(), "a scrambled text of the wrong length");
    QString back;
    try {
        back = LaunchCipher::decode(scrambled, key);
    } catch (const ConsoleError &) {
        fail("a scrambled text is refused by its own decoder");
    }
    // What the code page can carry comes back exactly.
    if (back != Cp949::decode(Cp949::encode(plain))) fail("scrambled text decodes differently:", plain);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    Fuzz::startQt((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView in(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList args;
    for (const QByteArray &piece : in.toByteArray().split('\n')) args << QString::fromUtf8(piece);
    if (in.isEmpty()) args.clear();

    // One argument may be the web page's link: it must read exactly as the four it carries.
    if (args.size() == 1) {
        if (const std::optional<QStringList> carried = LaunchLink::arguments(args[0])) {
            check(carried->size() == 4, "a link that does not carry four arguments");
            const LaunchParams::Result viaLink = LaunchParams::read(args, false),
                                       direct = LaunchParams::read(*carried, false);
            check(viaLink.status == direct.status && viaLink.params.confKey == direct.params.confKey &&
                      viaLink.params.passcode == direct.params.passcode &&
                      viaLink.params.directoryNumber == direct.params.directoryNumber &&
                      viaLink.params.role == direct.params.role,
                  "a link read differently from its four arguments");
            args = *carried;
        }
    }
    const LaunchParams::Result diagnostic = LaunchParams::read(args, true);
    const LaunchParams::Result host = LaunchParams::read(args, false);
    if (args.size() != 4) {
        check(host.status == LaunchParams::Status::WrongArgumentCount, "a wrong argument count accepted");
        check(diagnostic.status == LaunchParams::Status::Ok, "a diagnostic build refuses a missing argument");
        check(diagnostic.params.passcode.size() == 4, "the diagnostic passcode is not four characters");
    } else {
        check(host.status != LaunchParams::Status::WrongArgumentCount, "four arguments counted wrong");
        check(host.params.role == args[3] && diagnostic.params.role == args[3], "the role letter not taken as given");
        check(host.params.isHost() == (args[3] == QLatin1String("A")), "host view for another role");
        check((host.status == LaunchParams::Status::ConversionFailed) == !host.error.isEmpty(),
              "a conversion failure without its message, or a message without one");
        if (host.status == LaunchParams::Status::Ok) {
            check(host.params.passcode.size() == 4, "a passcode that is not four characters");
            check(host.params.confKey == LaunchCipher::decode(args[0].toLatin1()), "the conference key differs from its decoding");
        }
    }

    const quint16 key = args.size() > 1 && !args[1].isEmpty() ? args[1].front().unicode() : LaunchCipher::kStartKey;
    for (const QString &arg : args) {
        roundTrip(arg, LaunchCipher::kStartKey);
        roundTrip(arg, key);
        try {
            roundTrip(LaunchCipher::decode(arg.toLatin1()), key);
        } catch (const ConsoleError &) {
        }
    }
    return 0;
}
