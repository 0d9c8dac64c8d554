#pragma once
// The console's clock as the recorders read it. A burst of envelopes is routed in
// slices of a few milliseconds; within one slice every change is stamped with the
// same reading, so a burst of thousands of changes costs one clock call a slice.
// Outside a slice (an operator's command, a timer) every reading is fresh.
#include <QDateTime>
#include <functional>

class SliceClock
{
public:
    using Read = std::function<QDateTime()>;
    // UTC: a local-time reading looks up the time zone on every call.
    explicit SliceClock(Read read = [] { return QDateTime::currentDateTimeUtc(); }) : m_read(std::move(read))
    {
    }

    void setRead(Read read)
    {
        m_read = std::move(read);
        m_valid = false;
    }
    // While this holds (a slice is being routed), the first reading is kept.
    void setSliceWhile(std::function<bool()> inSlice) { m_inSlice = std::move(inSlice); }
    void sliceEnded() { m_valid = false; }

    QDateTime now()
    {
        if (m_valid) return m_held;
        const QDateTime t = m_read();
        if (m_inSlice && m_inSlice()) {
            m_held = t;
            m_heldMs = t.toMSecsSinceEpoch();
            m_valid = true;
        }
        return t;
    }
    // The same reading in milliseconds since the epoch: what a record stamped many times
    // a slice keeps, without a date object a stamp.
    qint64 nowMs()
    {
        return m_valid ? m_heldMs : now().toMSecsSinceEpoch();
    }

private:
    Read m_read;
    std::function<bool()> m_inSlice;
    QDateTime m_held;
    qint64 m_heldMs = 0;
    bool m_valid = false;
};
