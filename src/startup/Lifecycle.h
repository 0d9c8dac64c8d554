#pragma once
// How the console ends: a close request (the conference ended, a refused login, an
// operator's end) takes effect once the drain that asked for it has returned, so
// the window never closes under a handler that is still running.
#include <QObject>
#include <QString>
#include <functional>

class Lifecycle : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void requestClose();
    bool closing() const { return m_closing; }
    // windowClosing: the window is going; waits stop at once.
    void markClosing();

    // While this holds (a drain is running), the close waits for drainEnded().
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }
    void drainEnded();

    // Added to the box that tells the operator the conference has ended (what was
    // saved on the way out); asked once, just before the box shows.
    void setEndNotice(std::function<QString()> notice) { m_endNotice = std::move(notice); }
    QString endNotice() const { return m_endNotice ? m_endNotice() : QString(); }

signals:
    void closingStarted();
    void closeRequested();

private:
    void emitClose();
    std::function<bool()> m_busy;
    std::function<QString()> m_endNotice;
    bool m_closing = false;
    bool m_posted = false;
    bool m_emitted = false;
};
