#include "Attendance.h"

#include "base/ConsoleError.h"
#include "base/CsvCell.h"
#include "base/SafeFileWrite.h"
#include "base/TextUtil.h"
#include "monitor/PartyRow.h"
#include "monitor/PartyTable.h"

#include "base/LongWork.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QTimeZone>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
// "yyyy-MM-dd HH:mm:ss" in the given zone; empty for no time.
QString stamp(const QDateTime &t, const QTimeZone &zone)
{
    if (!t.isValid()) return {};
    const QDateTime local = zone.isValid() ? t.toTimeZone(zone) : t.toLocalTime();
    const QDate d = local.date();
    const QTime h = local.time();
    QString out;
    out.reserve(19);
    TextUtil::appendPadded(out, d.year(), 4);
    out += QLatin1Char('-');
    TextUtil::appendPadded(out, d.month(), 2);
    out += QLatin1Char('-');
    TextUtil::appendPadded(out, d.day(), 2);
    out += QLatin1Char(' ');
    TextUtil::appendPadded(out, h.hour(), 2);
    out += QLatin1Char(':');
    TextUtil::appendPadded(out, h.minute(), 2);
    out += QLatin1Char(':');
    TextUtil::appendPadded(out, h.second(), 2);
    return out;
}
} // namespace

Attendance::Attendance(PartyTable &table, std::function<QDateTime()> wall)
    : Attendance(table, [wall = std::move(wall)] {
          const qint64 ms = wall().toMSecsSinceEpoch();
          return ClockReading{ms, ms};
      })
{
}

Attendance::Attendance(PartyTable &table, Clock clock) : m_table(table), m_clock(std::move(clock))
{
    m_table.setPresenceListener([this](const PartyRow &row, bool present) { presenceChanged(row, present); });
    m_table.setEmptiedListener([this] { everyoneLeft(); });
}

Attendance::~Attendance()
{
    m_table.setPresenceListener({});
    m_table.setEmptiedListener({});
}

void Attendance::everyoneLeft()
{
    // As if every present row had left: a record is open only while a row of its id is
    // present, and its texts are already the latest (the table tells them as they change).
    std::optional<ClockReading> now;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const PackedAttendance &r = m_records.packed(i);
        if (!r.present() || (m_holding && r.unconfirmed)) continue;
        if (!now) now = m_clock();
        m_records.leave(i, *now);
    }
}

void Attendance::presenceChanged(const PartyRow &row, bool present)
{
    if (m_ended) return; // the conference is over: what the table still hears is no attendance
    // The same bound as the kept text, so that an id is found by what was kept of it.
    const QStringView id =
        row.partyId().first(std::min(row.partyId().size(), AttendanceRecords::kMaxTextUnits));
    const quint32 hash = FoldedIdSlots::hashOf(id);
    qint32 found = m_index.find(id, hash, [this](qint32 k) { return m_records.partyId(size_t(k)); });
    if (found < 0) {
        if (!present) return; // never present: nothing attended
        found = qint32(m_records.add(id, row.partyName(), row.phone(), row.userDefined()));
        m_index.add(found, hash);
    } else {
        // The latest details the console knows, kept when the row has gone.
        m_records.keepLatest(size_t(found), row.partyName(), row.phone(), row.userDefined());
    }
    const size_t i = size_t(found);
    PackedAttendance &r = m_records.packed(i);
    // The role as the row shows it while present: "H" marks the conference's host.
    if (present) r.host = row.gbModerator() == QLatin1String("H");
    if (m_holding) {
        // The table is being rebuilt: its emptying is not everybody leaving.
        if (present) {
            r.unconfirmed = false;
            if (!r.present()) m_records.join(i, m_clock());
            return;
        }
        if (r.unconfirmed) return;
    }
    if (present) {
        if (!r.present()) m_records.join(i, m_clock()); // already present: the clock is not read
    } else if (r.present()) {
        m_records.leave(i, m_clock());
    }
}

void Attendance::linkLost(const ClockReading &at)
{
    // The first loss of an outage is when the console stopped seeing; one told while
    // a rebuild holds belongs to the attempt (its settling closes what it must).
    if (m_lost || m_holding) return;
    m_lostAt = at;
    m_lost = true;
}

void Attendance::holdOverRebuild()
{
    m_holding = true;
    m_holdSince = m_lost ? m_lostAt : m_clock();
    m_lost = false;
    for (PackedAttendance &r : m_records.packedRecords())
        r.unconfirmed = r.present();
}

void Attendance::settleAfterRebuild()
{
    if (!m_holding) return;
    m_holding = false;
    for (size_t i = 0; i < m_records.size(); ++i) {
        PackedAttendance &r = m_records.packed(i);
        if (!r.unconfirmed) continue;
        r.unconfirmed = false;
        m_records.leave(i, m_holdSince);
    }
}

void Attendance::conferenceEnded(const ClockReading &at)
{
    if (m_ended) return;
    settleAfterRebuild();
    for (size_t i = 0; i < m_records.size(); ++i)
        m_records.leave(i, at);
    m_ended = true;
}

QByteArray Attendance::csv() const
{
    return csvOf(m_records, m_clock().monoMs);
}

QByteArray Attendance::csvOf(const AttendanceRecords &records, qint64 nowMono)
{
    // One zone for the whole file: converting each time through the C library would
    // ask the system for its zone again at every one (a file lookup each), and the
    // file of 100,000 participants is written while the window waits.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QString out = QStringLiteral("참석자명,전화번호,회사명,ID,최초접속,마지막종료,총접속시간,현재접속\r\n");
    out.reserve(out.size() + qsizetype(records.size()) * 128);
    for (size_t i = 0; i < records.size(); ++i) {
        const PackedAttendance &p = records.packed(i);
        const AttendanceRecord r = records[i];
        // Every cell quoted, and kept as text where a spreadsheet would run it as a formula.
        const QString cells[] = {stamp(r.firstConnected, zone), stamp(r.lastDisconnected, zone),
                                 TextUtil::clockDuration(p.totalMs(nowMono))};
        CsvCell::appendQuoted(out, r.name);
        out += QLatin1Char(',');
        CsvCell::appendQuoted(out, r.phone);
        out += QLatin1Char(',');
        CsvCell::appendQuoted(out, r.company);
        out += QLatin1Char(',');
        CsvCell::appendQuoted(out, r.partyId);
        for (const QString &cell : cells) {
            out += QLatin1Char(',');
            CsvCell::appendQuoted(out, cell);
        }
        out += QLatin1Char(',');
        CsvCell::appendQuoted(out, r.presentSince.isValid() ? u"예" : u"아니요");
        out += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QString Attendance::defaultFileName(const QString &confName, const QDate &date)
{
    QString name = confName.trimmed();
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("회의"));
    return QStringLiteral("참석현황_%1_%2.csv").arg(name, date.toString(QStringLiteral("yyyyMMdd")));
}

void Attendance::save(const QString &path) const
{
    const QString failed = SafeFileWrite::replaceWhole(path, csv());
    if (!failed.isEmpty()) throw ConsoleError::inOut(failed);
}

void Attendance::saveInBackground(const QString &path, LongWork &marks, QObject *context,
                                  std::function<void(const QString &failure)> done) const
{
    const int mark = marks.begin(QStringLiteral("참석현황 저장"));
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> written = promise->future();
    // Two block copies, the records and their texts: the text is made on the worker.
    QThreadPool::globalInstance()->start([promise, records = m_records, now = m_clock().monoMs, path] {
        promise->start();
        promise->addResult(SafeFileWrite::replaceWhole(path, csvOf(records, now)));
        promise->finish();
    });
    written.then(context, [&marks, mark, done = std::move(done)](const QString &failure) {
        marks.end(mark);
        if (done) done(failure);
    });
}
