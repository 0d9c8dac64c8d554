#include "ScreenshotOnRun.h"

#include "startup/ConfSession.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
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
    // Under Xvfb no window manager draws the title bar, so the picture gets one
    // drawn here with the window's caption, as the operator sees it on a desktop.
    const QPixmap client = m_window.grab();
    const int bar = 28;
    QImage image(client.width(), client.height() + bar, QImage::Format_RGB32);
    image.fill(QColor(0xDD, 0xDD, 0xDD));
    QPainter p(&image);
    p.fillRect(0, 0, image.width(), bar, QColor(0x2B, 0x4C, 0x7E));
    QFont font = m_window.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, image.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, m_window.windowTitle());
    p.drawPixmap(0, bar, client);
    p.end();
    const bool saved = image.save(m_path, "PNG");
    std::fprintf(stderr, "%s %s\n", saved ? "screenshot saved:" : "screenshot FAILED:", qPrintable(m_path));
}
