#pragma once
// What every fuzz target shares: a failure that names the program and stops it (so
// that libFuzzer keeps the input), a check, the Qt application that code reading
// files or timers needs, and a scratch folder in memory.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// Run just before a failure stops the program (a target's own evidence to keep).
inline void (*beforeFailing)() = nullptr;

[[noreturn]] inline void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "%s: %s %s\n", program_invocation_short_name, what, qPrintable(detail));
    if (beforeFailing) beforeFailing();
    std::abort();
}

inline void check(bool ok, const char *what)
{
    if (!ok) fail(what);
}

// A QCoreApplication for the life of the process, named after the program.
inline void startQt(char *program)
{
    static int argc = 1;
    static char *argv[] = {program, nullptr};
    new QCoreApplication(argc, argv);
}

// Files are saved with a sync to disk: in memory that costs nothing, on a disk it
// would cost most of the fuzzer's pace. Removed when the process ends.
inline QTemporaryDir &memoryFolder()
{
    static QTemporaryDir *dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        auto *d = QFileInfo(shm).isWritable() ? new QTemporaryDir(shm + QStringLiteral("/orvanta-fuzz-XXXXXX"))
                                               : new QTemporaryDir;
        std::atexit([] { delete dir; });
        return d;
    }();
    return *dir;
}

} // namespace Fuzz
