#include "ErrorReporter.h"

#include "base/ConsoleError.h"
#include "startup/Dialogs.h"
#include "startup/LogPane.h"

#include <QTimer>
#include <new>

void ErrorReporter::report(const ConsoleError &error)
{
    enqueue(error.caption(), error.boxText());
}

void ErrorReporter::report(const std::exception &error)
{
    if (dynamic_cast<const std::bad_alloc *>(&error)) {
        enqueue(QStringLiteral("히프 에러"), QStringLiteral("메모리가 부족합니다."));
        return;
    }
    enqueue(QStringLiteral("예기치 않은 에러"), QString::fromLocal8Bit(error.what()).left(255));
}

void ErrorReporter::enqueue(const QString &caption, const QString &text)
{
    ++m_reported;
    m_history.append(caption + QStringLiteral(" : ") + text);
    if (m_history.size() > 50) m_history.removeFirst();
    m_log.show(QStringLiteral("ERROR : ") + caption + QStringLiteral(" : ") + text);
    if (!m_first) {
        m_first = Pending{caption, text};
    } else {
        ++m_followers;
        m_latest.push_back({caption, text});
        if (m_latest.size() > kLatestKept) m_latest.pop_front();
    }
    if (m_scheduled || m_showing) return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &ErrorReporter::showPending, Qt::QueuedConnection);
}

void ErrorReporter::flush()
{
    if (!m_showing) showPending();
}

void ErrorReporter::showPending()
{
    m_scheduled = false;
    if (m_showing || !m_first) return;
    if (m_dialogs.boxOpen() || (m_busy && m_busy())) {
        // Another box is open, or the burst is still being routed: show ours after
        // it, never on top of another box.
        m_scheduled = true;
        QTimer::singleShot(m_dialogs.boxOpen() ? 100 : 10, this, &ErrorReporter::showPending);
        return;
    }
    m_showing = true;
    while (m_first) {
        const Pending first = *m_first;
        QString text = first.text;
        if (m_followers > 0) {
            // A flood of failures becomes one box: the first in full, the rest counted
            // with the latest few, all of them in the log.
            text += QStringLiteral("\r\r외 %1건의 에러가 더 발생했습니다.").arg(m_followers);
            for (const Pending &p : m_latest) text += QStringLiteral("\r- ") + p.text.left(120);
        }
        m_first.reset();
        m_latest.clear();
        m_followers = 0;
        m_dialogs.beep();
        m_dialogs.errorBox(first.caption, text);
    }
    m_showing = false;
}
