#pragma once
// Demo and review support: with ORVANTA_SCREENSHOT set to a PNG path, the console
// saves a picture of its window once the conference is fully running and ends.
// ORVANTA_SCREENSHOT_DELAY_MS sets how long the live conference runs first.
#include <QObject>
#include <QString>

class QWidget;
class ConfSession;

class ScreenshotOnRun : public QObject
{
    Q_OBJECT
public:
    ScreenshotOnRun(QWidget &window, ConfSession &session);
    void startupFinished(bool running);
    bool enabled() const { return !m_path.isEmpty(); }

private:
    void shoot();
    QWidget &m_window;
    ConfSession &m_session;
    QString m_path;
    int m_delayMs = 1500;
};
