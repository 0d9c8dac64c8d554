#pragma once
// Application-wide error reporting: beeps and shows an error box captioned by the
// kind of error. The box is shown after the failing work has returned, so a drain
// of received envelopes never waits on it; while a box is open, further errors are
// collected and summed up in one box afterwards, never nested.
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "base/ConsoleError.h"
class Dialogs;
class LogPane;

class ErrorReporter : public QObject
{
    Q_OBJECT
public:
    ErrorReporter(Dialogs &dialogs, LogPane &log, QObject *parent = nullptr)
        : QObject(parent), m_dialogs(dialogs), m_log(log)
    {
    }

    void report(const ConsoleError &error);
    void report(const std::exception &error); // anything that is not a ConsoleError

    // Runs the work and reports whatever it throws; returns false when it threw.
    template <typename F> bool guard(F &&work)
    {
        try {
            work();
            return true;
        } catch (const ConsoleError &e) {
            report(e);
        } catch (const std::exception &e) {
            report(e);
        }
        return false;
    }

    int reportedCount() const { return m_reported; }
    bool boxPending() const { return m_scheduled || m_showing; }
    QStringList lastMessages() const { return m_history; }
    // Errors waiting for their box (the first, and the latest few of those after it).
    int pendingKept() const { return (m_first ? 1 : 0) + int(m_latest.size()); }

    // Shows the pending boxes now (tests without an event loop).
    void flush();

    // While this holds (envelopes still waiting to be routed), the box waits, so one
    // burst of failures makes one box however many slices its drain takes.
    void setDeferWhile(std::function<bool()> busy) { m_busy = std::move(busy); }

private:
    struct Pending
    {
        QString caption;
        QString text;
    };
    void enqueue(const QString &caption, const QString &text);
    void showPending();

    std::function<bool()> m_busy;
    Dialogs &m_dialogs;
    LogPane &m_log;
    // A flood of failures must not grow the console: the box shows the first error,
    // how many followed and the latest few, so only those are kept.
    static constexpr int kLatestKept = 3;
    std::optional<Pending> m_first;
    std::deque<Pending> m_latest;
    int m_followers = 0;
    QStringList m_history;
    bool m_scheduled = false;
    bool m_showing = false;
    int m_reported = 0;
};
