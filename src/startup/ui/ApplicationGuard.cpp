/*
 * Hands events to Qt and catches what their handlers throw, so the event loop goes on; a caught
 * event counts as unhandled.
 */
#include "ApplicationGuard.h"

#include "base/ConsoleError.h"
#include "startup/ErrorReporter.h"

bool ApplicationGuard::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ConsoleError &e) {
        if (m_reporter) m_reporter->report(e);
    } catch (const std::exception &e) {
        if (m_reporter) m_reporter->report(e);
    }
    return false;
}
