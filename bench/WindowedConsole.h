#pragma once
// What the benchmarks that run the whole console share: the console as the
// application builds it (core, boxes, host window shown), the simulator or another
// helper in a process of its own, waits that keep the event loop turning and the
// process's resident memory; the event loop's stalls come with it.
#include "base/HeapPolicy.h"
#include "BenchSupport.h"
#include "StallMonitor.h"
#include "core/ConsoleCore.h"
#include "app/ConsoleWindow.h"
#include "monitor/ui/ConferenceWindow.h"
#include "startup/Settings.h"
#include "startup/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sys/prctl.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace WindowedConsole {

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The load conference the simulator is told to run; the console logs in with the same.
inline const QString kConfKey = QStringLiteral("AGM2026");
inline const QString kPasscode = QStringLiteral("4827");

// Processes events until the condition holds or the time is up; a timer of its own
// wakes the loop when nothing else arrives.
inline bool runUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (t.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
inline void settle(int milliseconds)
{
    runUntil([] { return false; }, milliseconds);
}

// A figure of /proc/self/status in kB, -1 when it cannot be read.
inline long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray k(key);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(k)) return line.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}
inline long rssKb() { return statusKb("VmRSS:"); }
inline long anonKb() { return statusKb("RssAnon:"); }
// What the program holds from the allocator (every arena, and blocks mapped on their
// own), in kB: resident memory also counts the pages the allocator keeps for later.
inline long heapInUseKb()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

// Boxes and questions, counted and never shown: a modal box would stop the run. The
// texts are kept so the report can say what the operator would have seen.
template <typename Base> class Recording : public Base
{
public:
    int boxes = 0;
    QStringList texts;
    bool answer = false; // what every question box is answered
    void inform(const QString &m) override { note(m); }
    bool ask(const QString &m, Dialogs::Default = Dialogs::Default::No) override
    {
        note(m);
        return answer;
    }
    void error(const QString &m) override { note(m); }
    void errorBox(const QString &caption, const QString &m) override { note(caption + QStringLiteral(" : ") + m); }
    void beep() override {}

private:
    void note(const QString &text)
    {
        ++boxes;
        if (!texts.contains(text)) texts.append(text);
    }
};
using RecordingDialogs = Recording<Dialogs>;
using RecordingBoxes = Recording<MessageBoxes>;

// A console as the application builds it: core, boxes, the host window shown.
struct Console
{
    Console() : settings(dir.filePath("orvanta-console.ini")), core(dialogs, settings, false)
    {
        HeapPolicy::apply(); // as the console's start does
        core.values.launch.role = QStringLiteral("A");
        core.values.launch.confKey = kConfKey;
        core.values.launch.passcode = kPasscode;
        window = ConsoleWindow::build(core, boxes);
        window->show();
    }
    ~Console()
    {
        core.connection.closeLink();
        window.reset();
    }
    int boxCount() const { return dialogs.boxes + boxes.boxes; }
    QStringList boxTexts() const { return dialogs.texts + boxes.texts; }
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    Settings settings;
    ConsoleCore core;
    RecordingBoxes boxes;
    std::unique_ptr<ConferenceWindow> window;
};

// A helper process (the simulator, a flood server): ends with this one, announces
// its port as "PORT <n>".
class Child
{
public:
    ~Child() { stop(); }

    bool start(const QString &program, const QStringList &arguments)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start();
        if (!m_process.waitForStarted(5000)) return false;
        const auto line = waitForLine("PORT ", 10000);
        if (!line) return false;
        m_port = quint16(line->toUInt());
        return m_port != 0;
    }
    quint16 port() const { return m_port; }
    bool signal(int number) { return m_process.processId() > 0 && ::kill(pid_t(m_process.processId()), number) == 0; }

    // The rest of the first line that starts with the prefix (earlier lines are dropped).
    std::optional<QByteArray> takeLine(const QByteArray &prefix)
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(prefix)) return line.mid(prefix.size());
        }
        return std::nullopt;
    }
    std::optional<QByteArray> waitForLine(const QByteArray &prefix, int milliseconds)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (auto line = takeLine(prefix)) return line;
            if (m_process.state() != QProcess::Running || t.elapsed() > milliseconds) return std::nullopt;
            m_process.waitForReadyRead(100);
        }
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace WindowedConsole
