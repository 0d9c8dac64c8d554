// The settings file on arbitrary bytes: every value and the problem list are read,
// then the operator's phone is written and the file read again. Input: the file,
// then (after its last zero byte, if any) the phone as typed, UTF-8.
// Findings besides crashes: a phone that does not read back exactly as written
// (from the same object or from the file), or another setting that changes when
// only the phone was written.
#include "FuzzChecks.h"
#include "startup/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using Fuzz::fail;

struct Values
{
    QString host, url;
    quint16 port = 0;
    int timeout = 0;
    bool reconnect = false;
    QStringList problems;

    explicit Values(const Settings &s)
        : host(s.bridgeHost()), url(s.directoryUrl()), port(s.bridgePort()), timeout(s.directoryTimeoutMs()),
          reconnect(s.reconnect()), problems(s.problems())
    {
        // A line the phone's own line was inserted above is named by a number one higher.
        static const QRegularExpression lineNumber(QStringLiteral("\\d+번째 줄"));
        problems.replaceInStrings(lineNumber, QStringLiteral("#번째 줄"));
    }
    bool operator==(const Values &o) const
    {
        return host == o.host && url == o.url && port == o.port && timeout == o.timeout && reconnect == o.reconnect &&
               problems == o.problems;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    Fuzz::startQt((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView in(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype zero = in.lastIndexOf('\0');
    const QByteArrayView file = zero < 0 ? in : in.first(zero);
    // A line edit holds no line break: the phone is what one could type or paste.
    QString phone = zero < 0 ? QStringLiteral("02-1234-5678") : QString::fromUtf8(in.sliced(zero + 1));
    phone.remove(QLatin1Char('\r'));
    phone.remove(QLatin1Char('\n'));

    const QString path = Fuzz::memoryFolder().filePath(QStringLiteral("orvanta-console.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file.toByteArray()) != file.size())
            fail("cannot write the input file");
    }

    Settings settings(path);
    (void)settings.opPhone();
    const Values before(settings);
    if (before.port == 0) fail("port 0 in use");
    if (before.timeout <= 0) fail("a timeout that is not positive");

    // A phone the file cannot take (a control character, a character outside a CP949
    // file's code page) is refused, and the file then stays byte for byte.
    const QString oldPhone = settings.opPhone();
    const QByteArray oldBytes = file.toByteArray();
    const bool refused = !settings.setOpPhone(phone).isEmpty();
    const QString expected = refused ? oldPhone : phone;
    if (refused) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != oldBytes) fail("a refused phone changed the file");
    }
    if (settings.opPhone() != expected) fail("the phone reads back differently from the same settings:", settings.opPhone());
    if (!(Values(settings) == before)) fail("another setting changed when the phone was written");

    const Settings again(path);
    if (again.opPhone() != expected) fail("the phone reads back differently from the file:", again.opPhone());
    if (!(Values(again) == before)) fail("another setting reads differently from the rewritten file");
    return 0;
}
