#pragma once
// The attendance records in two flat blocks: one fixed-size record a participant
// (times as milliseconds since the epoch, where its texts start and how long each is)
// and every text back to back in one buffer of UTF-16. A conference of 100,000
// participants would otherwise hold four strings and three date-times each, a heap
// block for nearly every one; here copying all of it for a file off the window's
// thread is two block copies. Readers get a record decoded on demand: views into the
// texts and the times as date-times.
#include "startup/SliceClock.h"

#include <QDateTime>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

// One connection stretch: from the moment a participant was seen present to the
// moment they were not. The times are the wall clock's, for showing; the length is
// the monotonic clock's, so a wall clock set meanwhile changes neither sign nor size.
struct AttendanceStretch
{
    static constexpr quint32 kNone = 0xFFFFFFFFu;
    qint64 joinedMs = 0;                                // wall, since the epoch
    qint64 leftMs = std::numeric_limits<qint64>::min(); // wall; kNever while open
    qint64 ms = 0;                                      // closed length (monotonic)
    quint32 next = kNone;                               // the participant's next stretch
    quint32 folded = 0; // later connections this one took in once the participant's were kept in full
};

// One participant's attendance as a reader sees it. The texts are views into the
// records they came from, valid while those records take no change.
struct AttendanceRecord
{
    QStringView partyId, name, phone, company;
    QDateTime firstConnected;   // UTC; invalid when never
    QDateTime lastDisconnected; // UTC; invalid when never
    QDateTime presentSince;     // UTC; valid while present
    qint64 presentSinceMono = 0; // the monotonic reading the open stretch counts from
    qint64 connectedMs = 0;      // closed stretches only
    quint32 connections = 0;     // how often they were seen to connect
    bool host = false;           // marked as the conference's host when last seen present
    // The time present up to the monotonic reading now.
    qint64 totalMs(qint64 nowMono) const
    {
        return connectedMs + (presentSince.isValid() ? std::max<qint64>(0, nowMono - presentSinceMono) : 0);
    }
};

// One participant's attendance as it is kept: no pointer, no heap block.
struct PackedAttendance
{
    static constexpr qint64 kNever = std::numeric_limits<qint64>::min();
    qint64 firstMs = kNever;   // wall
    qint64 lastOffMs = kNever; // wall
    qint64 sinceMs = kNever;   // wall, while present
    qint64 sinceMono = kNever; // monotonic, while present
    qint64 connectedMs = 0;    // closed stretches only, monotonic
    // Id, name, phone and company back to back from here in the texts.
    quint32 textsAt = 0;
    quint16 idLength = 0, nameLength = 0, phoneLength = 0, companyLength = 0;
    // The stretches kept, first and last; how many connections in all.
    quint32 firstStretch = AttendanceStretch::kNone, lastStretch = AttendanceStretch::kNone;
    quint32 connections = 0;
    quint16 keptStretches = 0;
    bool unconfirmed = false; // present before a reconnection, not seen present since
    bool host = false;

    bool present() const { return sinceMono != kNever; }
    qsizetype textsLength() const { return qsizetype(idLength) + nameLength + phoneLength + companyLength; }
    qint64 totalMs(qint64 nowMono) const
    {
        return connectedMs + (present() && nowMono != kNever ? std::max<qint64>(0, nowMono - sinceMono) : 0);
    }
};
static_assert(std::is_trivially_copyable_v<PackedAttendance>);

class AttendanceRecords
{
public:
    // A text is kept to this many UTF-16 units; a participant row holds fewer in all.
    static constexpr qsizetype kMaxTextUnits = 0xFFFF;

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    AttendanceRecord operator[](size_t i) const { return decode(m_records[i]); }
    AttendanceRecord at(size_t i) const { return decode(m_records.at(i)); }
    const PackedAttendance &packed(size_t i) const { return m_records[i]; }
    QStringView partyId(size_t i) const
    {
        const PackedAttendance &r = m_records[i];
        return QStringView(m_texts.data() + r.textsAt, r.idLength);
    }

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = AttendanceRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = AttendanceRecord;
        const_iterator() = default;
        const_iterator(const AttendanceRecords *of, size_t i) : m_of(of), m_i(i) {}
        AttendanceRecord operator*() const { return (*m_of)[m_i]; }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        bool operator==(const const_iterator &other) const { return m_i == other.m_i; }

    private:
        const AttendanceRecords *m_of = nullptr;
        size_t m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_records.size()}; }

    // Appends records [from, to) of another set with their texts, leaving behind the
    // texts they no longer use: the report's capture, a budget of records at a time.
    void appendFrom(const AttendanceRecords &other, size_t from, size_t to);
    void reserve(size_t records) { m_records.reserve(records); }

    // --- what Attendance changes ----------------------------------------------------
    // A new record with its texts and no time yet; its number.
    size_t add(QStringView id, QStringView name, QStringView phone, QStringView company);
    // The latest details the console knows: each of name, phone and company that is
    // not empty and differs replaces the record's. A change writes the record's texts
    // anew at the end; the texts are compacted once more than half of them is left
    // behind, so details changing over and over cannot grow them without bound.
    void keepLatest(size_t i, QStringView name, QStringView phone, QStringView company);
    PackedAttendance &packed(size_t i) { return m_records[i]; }
    std::vector<PackedAttendance> &packedRecords() { return m_records; }
    // Record i is seen present from `at` on: a stretch opens. Each participant keeps
    // kMaxStretches stretches; the last of them takes in any later connection (it
    // counts them), so a line dropping and coming back all day stays bounded.
    void join(size_t i, const ClockReading &at);
    // Record i's open stretch ends at `at`.
    void leave(size_t i, const ClockReading &at);
    static constexpr quint16 kMaxStretches = 32;

    // Record i's stretches in the order they began.
    template <typename F> void forEachStretch(size_t i, F f) const
    {
        for (quint32 s = m_records[i].firstStretch; s != AttendanceStretch::kNone; s = m_stretches[s].next)
            f(m_stretches[s]);
    }

    // UTF-16 units held for texts, whether a record's or left behind by a change.
    qsizetype textUnits() const { return qsizetype(m_texts.size()); }

    static QDateTime dateTime(qint64 ms)
    {
        return ms == PackedAttendance::kNever ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    }
    static qint64 msOf(const QDateTime &t)
    {
        return t.isValid() ? t.toMSecsSinceEpoch() : PackedAttendance::kNever;
    }

private:
    struct Texts
    {
        QStringView id, name, phone, company;
    };
    Texts textsOf(const PackedAttendance &r) const;
    AttendanceRecord decode(const PackedAttendance &r) const;
    // Room for this many more units, growing by half at least so appends stay amortised.
    void makeRoom(qsizetype units);
    void compact();

    std::vector<PackedAttendance> m_records;
    std::vector<AttendanceStretch> m_stretches; // every record's, chained
    std::vector<char16_t> m_texts;
    qsizetype m_unused = 0;
};
