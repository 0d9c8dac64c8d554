#include "Attendance.h"

#include "base/ConsoleError.h"
#include "base/CsvCell.h"
#include "base/SafeFileWrite.h"
#include "monitor/PartyRow.h"
#include "monitor/PartyTable.h"

namespace {
QString csvField(const QString &text)
{
    // Quoted always, and kept as text where a spreadsheet would run it as a formula.
    QString t = CsvCell::keptAsText(text);
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString duration(qint64 ms)
{
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString stamp(const QDateTime &t)
{
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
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
    auto it = m_byId.find(row.PartyId);
    if (it == m_byId.end()) {
        if (!present) return; // never present: nothing attended
        m_records.push_back({row.PartyId, row.PartyName, row.Phone, row.UserDefined, {}, {}, 0, {}});
        it = m_byId.emplace(row.PartyId, qsizetype(m_records.size()) - 1).first;
    }
    AttendanceRecord &r = m_records[size_t(it->second)];
    // The latest details the console knows, kept when the row has gone.
    if (!row.PartyName.isEmpty()) r.name = row.PartyName;
    if (!row.Phone.isEmpty()) r.phone = row.Phone;
    if (!row.UserDefined.isEmpty()) r.company = row.UserDefined;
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
    const QDateTime now = m_clock();
    QString out = QStringLiteral("참석자명,전화번호,회사명,ID,최초접속,마지막종료,총접속시간,현재접속\r\n");
    for (const AttendanceRecord &r : m_records) {
        const QStringList fields{csvField(r.name),
                                 csvField(r.phone),
                                 csvField(r.company),
                                 csvField(r.partyId),
                                 csvField(stamp(r.firstConnected)),
                                 csvField(stamp(r.lastDisconnected)),
                                 csvField(duration(r.totalMs(now))),
                                 csvField(r.presentSince.isValid() ? QStringLiteral("예") : QStringLiteral("아니요"))};
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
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
