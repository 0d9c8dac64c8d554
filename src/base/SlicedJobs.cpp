#include "SlicedJobs.h"

#include "base/LongWork.h"

#include <QElapsedTimer>
#include <QTimer>

SlicedJobs::SlicedJobs(LongWork &marks, QObject *parent) : QObject(parent), m_marks(marks) {}

void SlicedJobs::run(Job job)
{
    m_jobs.push_back(std::move(job));
    if (m_jobs.size() == 1 && !m_inSlice)
        runSlice();
}

void SlicedJobs::post()
{
    if (m_posted) return;
    m_posted = true;
    // A zero timer lets every event already waiting (the bridge's envelopes, a
    // repaint, a key) run before the next slice.
    QTimer::singleShot(0, this, [this] {
        m_posted = false;
        runSlice();
    });
}

void SlicedJobs::runSlice()
{
    if (m_jobs.empty()) return;
    m_inSlice = true;
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    Job &job = m_jobs.front();
    if (!m_mark) m_mark = m_marks.begin(job.label);
    while ((more = job.step()) && clock.elapsed() < kSliceMs) {
    }
    if (job.sliceEnded) job.sliceEnded();
    if (more) {
        m_marks.progress(m_mark, job.done ? job.done() : 0, job.total);
        m_inSlice = false;
        post();
        return;
    }
    m_marks.end(m_mark);
    m_mark = 0;
    const std::function<void()> finished = std::move(job.finished);
    m_jobs.pop_front();
    // A box shown here runs the event loop: a job given meanwhile waits its turn.
    if (finished) finished();
    m_inSlice = false;
    if (m_jobs.empty())
        emit becameIdle();
    else
        post();
}
