#pragma once
// Who attended and for how long, by the console's own clock: for each participant
// the first time they were present, the last time they stopped being present, and
// the total time present, accumulated over every reconnection. Kept from the state
// messages the table already receives; a participant who leaves and is added again
// keeps their record.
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
    using Clock = std::function<QDateTime()>;
    // UTC by default: a local-time reading looks up the time zone on every call, and
    // presence changes by the thousand a second. Times are shown in local time.
    explicit Attendance(PartyTable &table, Clock clock = [] { return QDateTime::currentDateTimeUtc(); });
    ~Attendance();

    // In the order participants were first seen present, each decoded as it is read:
    // records()[i] and a range-for give an AttendanceRecord of views and date-times.
    const AttendanceRecords &records() const { return m_records; }
    QDateTime now() const { return m_clock(); }

    // A reconnection empties and refills the table: meanwhile nobody's stretch closes.
    // Whoever is not present again when it settles is taken as gone at the hold's start.
    void holdOverRebuild();
    void settleAfterRebuild();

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
    qint64 m_holdSinceMs = PackedAttendance::kNever;
};
