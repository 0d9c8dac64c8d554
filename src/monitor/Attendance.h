#pragma once
// Who attended and for how long, by the console's own clock: for each participant
// the first time they were present, the last time they stopped being present, each
// connection stretch, and the total time present, accumulated over every
// reconnection. Times are the wall clock's, for showing; lengths are the monotonic
// clock's. Kept from the state messages the table already receives; a participant
// who leaves and is added again keeps their record.
#include "monitor/AttendanceRecords.h"
#include "monitor/FoldedIdSlots.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class LongWork;
class PartyTable;
class QObject;
struct PartyRow;

class Attendance
{
public:
    using Clock = std::function<ClockReading()>;
    // The wall clock in UTC: a local-time reading looks up the time zone on every
    // call, and presence changes by the thousand a second. Times are shown in local time.
    explicit Attendance(
        PartyTable &table, Clock clock = [] {
            return ClockReading{QDateTime::currentMSecsSinceEpoch(), SliceClock::steadyMs()};
        });
    // A wall clock alone: lengths follow it as they would a clock nobody sets.
    Attendance(PartyTable &table, std::function<QDateTime()> wall);
    ~Attendance();

    // In the order participants were first seen present, each decoded as it is read:
    // records()[i] and a range-for give an AttendanceRecord of views and date-times.
    const AttendanceRecords &records() const { return m_records; }
    ClockReading now() const { return m_clock(); }

    // The link to the bridge was lost at `at`: from then on the console sees nobody.
    // The reconnection's hold counts from this moment, not from its first attempt.
    void linkLost(const ClockReading &at);
    // The link is up again: a loss no hold has taken (one at start-up, say) is forgotten,
    // so that it never dates a later outage.
    void linkUp() { m_lost = false; }
    // A reconnection empties and refills the table: meanwhile nobody's stretch closes.
    // Whoever is not present again when it settles is taken as gone when the link was
    // lost (or, with no loss told, at the hold's start).
    void holdOverRebuild();
    void settleAfterRebuild();
    // The bridge no longer runs the conference, even if it never hung anybody up:
    // every stretch still open ends at `at`, and presence told later changes nothing.
    void conferenceEnded(const ClockReading &at);

    // The records as CSV (UTF-8 with a byte-order mark, Korean titles, CR LF).
    QByteArray csv() const;
    // "참석현황_{conference}_{yyyyMMdd}.csv", the conference name made safe as a file name.
    static QString defaultFileName(const QString &confName, const QDate &date);
    // Replaces the file with the CSV whole; throws ConsoleError (in/out), naming the
    // file, when it cannot be written, and the old file then stays as it was.
    void save(const QString &path) const;
    // The same file written off the window's thread, from a copy of the records as
    // they stand now: turning 100,000 records into text would hold the window for a
    // quarter of a second. done(failure) runs on context's thread once the file is
    // written ("" on success, else the error box's text), and not at all when context
    // is gone by then. The header's mark shows it while it takes long.
    void saveInBackground(const QString &path, LongWork &marks, QObject *context,
                          std::function<void(const QString &failure)> done) const;

private:
    static QByteArray csvOf(const AttendanceRecords &records, qint64 nowMs);
    void presenceChanged(const PartyRow &row, bool present);
    // The table was emptied: every stretch still open closes, in one walk of the records.
    void everyoneLeft();

    PartyTable &m_table;
    Clock m_clock;
    AttendanceRecords m_records;
    FoldedIdSlots m_index; // the records by id
    bool m_holding = false;
    ClockReading m_holdSince;
    ClockReading m_lostAt;
    bool m_lost = false; // m_lostAt holds a loss not yet settled
    bool m_ended = false;
};
