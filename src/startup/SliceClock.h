#pragma once
// The console's clock as the recorders read it. A burst of envelopes is routed in
// slices of a few milliseconds; within one slice every change is stamped with the
// same reading, so a burst of thousands of changes costs one clock call a slice.
// Outside a slice (an operator's command, a timer) every reading is fresh.
//
// A reading holds two clocks read together: the wall clock says when something
// happened, for people to read; the monotonic clock says how long it lasted, and
// every duration the console records is taken from it. Whoever sets the wall clock
// (an operator, a time service, a machine waking from sleep) moves the first only,
// so no duration comes out negative or inflated. When the two disagree by more than
// a few seconds from one reading to the next, the change is kept as a jump, for
// the report to say that its wall times around it are not on one scale.
#include <QDateTime>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

struct ClockReading
{
    qint64 wallMs = 0; // since the epoch, UTC: for showing only
    qint64 monoMs = 0; // since an arbitrary origin, never set back: for durations only
    QDateTime wall() const { return QDateTime::fromMSecsSinceEpoch(wallMs, Qt::UTC); }
};

// The wall clock set to another time while the console ran.
struct ClockJump
{
    qint64 monoMs = 0;         // the reading that noticed it
    qint64 wallMs = 0;         // what the wall clock read then
    qint64 expectedWallMs = 0; // what it would have read had nobody set it
    qint64 byMs() const { return wallMs - expectedWallMs; }
};

class SliceClock
{
public:
    using Read = std::function<QDateTime()>;
    using ReadMono = std::function<qint64()>;
    // The two clocks may drift apart by a little between readings (a time service
    // slewing the wall clock); beyond this it was set.
    static constexpr qint64 kJumpToleranceMs = 3000;
    // A clock set over and over keeps the first jumps; the count goes on.
    static constexpr size_t kMaxJumps = 100;

    // UTC: a local-time reading looks up the time zone on every call.
    SliceClock() : SliceClock([] { return QDateTime::currentDateTimeUtc(); }, steadyMs) {}
    SliceClock(Read wall, ReadMono mono) : m_read(std::move(wall)), m_readMono(std::move(mono)) {}

    // A wall clock alone: the monotonic reading follows it, as a clock nobody sets would.
    void setRead(Read read) { setReads(std::move(read), {}); }
    void setReads(Read wall, ReadMono mono)
    {
        m_read = std::move(wall);
        m_readMono = std::move(mono);
        m_valid = false;
        m_haveOffset = false;
    }
    // While this holds (a slice is being routed), the first reading is kept.
    void setSliceWhile(std::function<bool()> inSlice) { m_inSlice = std::move(inSlice); }
    void sliceEnded() { m_valid = false; }

    ClockReading reading()
    {
        if (m_valid) return m_held;
        const QDateTime wall = m_read();
        ClockReading r{wall.toMSecsSinceEpoch(), 0};
        r.monoMs = m_readMono ? m_readMono() : r.wallMs;
        notice(r);
        if (m_inSlice && m_inSlice()) {
            m_held = r;
            m_heldWall = wall;
            m_valid = true;
        }
        return r;
    }
    QDateTime now()
    {
        if (m_valid) return m_heldWall;
        return reading().wall();
    }
    // The same reading's wall clock in milliseconds since the epoch.
    qint64 nowMs() { return reading().wallMs; }
    // The same reading's monotonic clock: what a duration stamped many times a slice keeps.
    qint64 monoMs() { return reading().monoMs; }

    const std::vector<ClockJump> &jumps() const { return m_jumps; }
    qint64 jumpCount() const { return m_jumpCount; } // also those beyond kMaxJumps

    static qint64 steadyMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

private:
    void notice(const ClockReading &r)
    {
        const qint64 offset = r.wallMs - r.monoMs;
        if (m_haveOffset && std::llabs(offset - m_offset) > kJumpToleranceMs) {
            ++m_jumpCount;
            if (m_jumps.size() < kMaxJumps) m_jumps.push_back({r.monoMs, r.wallMs, r.monoMs + m_offset});
        }
        m_offset = offset;
        m_haveOffset = true;
    }

    Read m_read;
    ReadMono m_readMono;
    std::function<bool()> m_inSlice;
    ClockReading m_held;
    QDateTime m_heldWall;
    bool m_valid = false;
    qint64 m_offset = 0; // wall minus monotonic at the last reading
    bool m_haveOffset = false;
    std::vector<ClockJump> m_jumps;
    qint64 m_jumpCount = 0;
};
