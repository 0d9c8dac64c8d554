#pragma once
// Work too big for one frame of the window, done in slices between which the event
// loop runs (the bridge's messages keep arriving, the grid keeps painting). Jobs run
// one after another in the order they were given, so the requests of two group
// commands never interleave; a job given while none runs does its first slice at
// once, and a small one is then already done when run() returns.
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class LongWork;

class SlicedJobs : public QObject
{
    Q_OBJECT
public:
    // A slice stops at the first step past this: short enough to keep the window
    // at its frame rate with the drain's own slices in between.
    static constexpr qint64 kSliceMs = 4;

    explicit SlicedJobs(LongWork &marks, QObject *parent = nullptr);

    struct Job
    {
        QString label;                        // what the header's mark says while it runs long
        std::function<bool()> step;           // one small unit of work; false once the job is done
        std::function<qint64()> done;         // units done so far, for the mark
        qint64 total = 0;                     // units in all (0: unknown)
        std::function<void()> sliceEnded = {}; // after each slice (hand on what the slice built)
        std::function<void()> finished = {};   // once, after the last slice (may ask the operator)
    };
    void run(Job job);

    bool idle() const { return m_jobs.empty(); }

signals:
    void becameIdle();

private:
    void runSlice();
    void post();

    LongWork &m_marks;
    std::deque<Job> m_jobs;
    int m_mark = 0; // the running job's mark, 0 before its first slice
    bool m_posted = false;
    bool m_inSlice = false;
};
