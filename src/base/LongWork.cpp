/*
 * Keeps the running works in a list and builds one text from those old enough to show. Progress
 * reports are held back by age and by the time since the last rebuild; ending a work rebuilds at
 * once. The signal goes out only when the text has changed.
 */
#include "LongWork.h"

#include <QTimer>
#include <algorithm>

LongWork::LongWork(QObject *parent) : QObject(parent) {}

int LongWork::begin(const QString &label)
{
    Work w{m_nextId++, label, 0, 0, {}};
    w.age.start();
    m_works.push_back(std::move(w));
    // Work that runs without reporting progress (a file written off the window's
    // thread) still shows once it has run long enough.
    QTimer::singleShot(kShowAfterMs + 1, this, [this] { update(); });
    return m_works.back().id;
}

void LongWork::progress(int work, qint64 done, qint64 total)
{
    const auto it = std::find_if(m_works.begin(), m_works.end(), [work](const Work &w) { return w.id == work; });
    if (it == m_works.end()) return;
    // Stored before the checks below, so a report that is held back still counts at the next
    // rebuild.
    it->done = done;
    it->total = total;
    if (it->age.elapsed() < kShowAfterMs) return;
    if (m_lastShown.isValid() && m_lastShown.elapsed() < 100) return;
    update();
}

void LongWork::end(int work)
{
    std::erase_if(m_works, [work](const Work &w) { return w.id == work; });
    update();
}

void LongWork::update()
{
    QString mark;
    for (const Work &w : m_works) {
        if (w.age.elapsed() < kShowAfterMs) continue;
        if (!mark.isEmpty()) mark += QStringLiteral(" · ");
        mark += w.label;
        // Whole percent, rounded down: 45 of 200 shows 22%. More done than total stays at 100.
        if (w.total > 0) mark += QStringLiteral(" %1%").arg(std::min<qint64>(100, w.done * 100 / w.total));
    }
    m_lastShown.start();
    if (mark == m_mark) return;
    m_mark = mark;
    emit markChanged(m_mark);
}
