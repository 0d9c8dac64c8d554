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

Attendance::Attendance(PartyTable &table, Clock clock) : m_table(table), m_clock(std::move(clock))
{
    m_table.setPresenceListener([this](const PartyRow &row, bool present) { presenceChanged(row, present); });
}

Attendance::~Attendance()
{
    m_table.setPresenceListener({});
}

void Attendance::presenceChanged(const PartyRow &row, bool present)
{
    auto it = m_byId.find(row.partyId());
    if (it == m_byId.end()) {
        if (!present) return; // never present: nothing attended
        m_records.push_back({row.partyId().toString(), row.partyName().toString(), row.phone().toString(),
                             row.userDefined().toString(), {}, {}, 0, {}});
        it = m_byId.emplace(m_records.back().partyId, qsizetype(m_records.size()) - 1).first;
    }
    AttendanceRecord &r = m_records[size_t(it->second)];
    // The latest details the console knows, kept when the row has gone.
    if (!row.partyName().isEmpty() && r.name != row.partyName()) r.name = row.partyName().toString();
    if (!row.phone().isEmpty() && r.phone != row.phone()) r.phone = row.phone().toString();
    if (!row.userDefined().isEmpty() && r.company != row.userDefined())
        r.company = row.userDefined().toString();
    if (m_holding) {
        // The table is being rebuilt: its emptying is not everybody leaving.
        if (present) {
            r.unconfirmed = false;
            if (!r.presentSince.isValid()) r.presentSince = m_clock();
            if (!r.firstConnected.isValid()) r.firstConnected = r.presentSince;
            return;
        }
        if (r.unconfirmed) return;
    }
    const QDateTime now = m_clock();
    if (present) {
        if (!r.firstConnected.isValid()) r.firstConnected = now;
        if (!r.presentSince.isValid()) r.presentSince = now;
    } else if (r.presentSince.isValid()) {
        r.connectedMs += r.presentSince.msecsTo(now);
        r.presentSince = {};
        r.lastDisconnected = now;
    }
}

void Attendance::holdOverRebuild()
{
    m_holding = true;
    m_holdSince = m_clock();
    for (AttendanceRecord &r : m_records) r.unconfirmed = r.presentSince.isValid();
}

void Attendance::settleAfterRebuild()
{
    if (!m_holding) return;
    m_holding = false;
    for (AttendanceRecord &r : m_records) {
        if (!r.unconfirmed) continue;
        r.unconfirmed = false;
        if (!r.presentSince.isValid()) continue;
        r.connectedMs += r.presentSince.msecsTo(m_holdSince);
        r.presentSince = {};
        r.lastDisconnected = m_holdSince;
    }
}

QByteArray Attendance::csv() const
{
    return csvOf(m_records, m_clock());
}

QByteArray Attendance::csvOf(const std::vector<AttendanceRecord> &records, const QDateTime &now)
{
    // One zone for the whole file: converting each time through the C library would
    // ask the system for its zone again at every one (a file lookup each), and the
    // file of 100,000 participants is written while the window waits.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QString out = QStringLiteral("참석자명,전화번호,회사명,ID,최초접속,마지막종료,총접속시간,현재접속\r\n");
    out.reserve(out.size() + qsizetype(records.size()) * 128);
    for (const AttendanceRecord &r : records) {
        // Every cell quoted, and kept as text where a spreadsheet would run it as a formula.
        const QString cells[] = {stamp(r.firstConnected, zone), stamp(r.lastDisconnected, zone), TextUtil::clockDuration(r.totalMs(now))};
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
    // The copy shares every text with the records; only the vector itself is copied.
    QThreadPool::globalInstance()->start([promise, records = m_records, now = m_clock(), path] {
        promise->start();
        promise->addResult(SafeFileWrite::replaceWhole(path, csvOf(records, now)));
        promise->finish();
    });
    written.then(context, [&marks, mark, done = std::move(done)](const QString &failure) {
        marks.end(mark);
        if (done) done(failure);
    });
}
