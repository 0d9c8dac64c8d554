#include "ScreenshotOnRun.h"

#include "startup/ConfSession.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

ScreenshotOnRun::ScreenshotOnRun(QWidget &window, ConfSession &session)
    : m_window(window), m_session(session), m_path(qEnvironmentVariable("ORVANTA_SCREENSHOT"))
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("ORVANTA_SCREENSHOT_DELAY_MS", &ok);
    if (ok && delay >= 0) m_delayMs = delay;
}

void ScreenshotOnRun::startupFinished(bool running)
{
    if (!enabled()) return;
    if (!running) {
        std::fprintf(stderr, "start-up did not reach a running conference\n");
        shoot();
        QApplication::exit(2);
        return;
    }
    // Fully running: subscribed, and the conference's name has arrived.
    m_session.waitUntil([this] { return !m_session.confName().isEmpty(); }, 10000);
    QTimer::singleShot(m_delayMs, this, [this] {
        shoot();
        QApplication::exit(m_session.confName().isEmpty() ? 3 : 0);
    });
}

void ScreenshotOnRun::shoot()
{
    const bool saved = m_window.grab().save(m_path, "PNG");
    std::fprintf(stderr, "%s %s\n", saved ? "screenshot saved:" : "screenshot FAILED:", qPrintable(m_path));
}
