#include "MeetingRecorder.h"

#include "monitor/Attendance.h"
#include "monitor/ConferenceHeader.h"
#include "monitor/PartyRow.h"
#include "monitor/PartyTable.h"

MeetingRecorder::MeetingRecorder(PartyTable &table, const Attendance &attendance,
                                 const ConferenceHeader &header, SliceClock &clock, QObject *parent)
    : QObject(parent), m_table(table), m_attendance(attendance), m_header(header), m_clock(clock)
{
    m_minute.setInterval(int(PresenceSeries::kQuietPointMs));
    connect(&m_minute, &QTimer::timeout, this, &MeetingRecorder::samplePresence);
}

MeetingRecorder::~MeetingRecorder() = default;

void MeetingRecorder::talkerChanged(const PartyRow &row, bool talking)
{
    m_speakers.talkerChanged(row.partyId(), talking, m_clock.nowMs());
}

void MeetingRecorder::rowLeft(const PartyRow &row)
{
    // Kept for the report's list even if never present; the latest details win.
    const auto [at, added] = m_departedIds.try_emplace(row.partyId().toString(), m_departed.size());
    MeetingCapture::Person person{row.partyId().toString(), row.partyName().toString(),
                                  row.phone().toString(), row.userDefined().toString()};
    if (added)
        m_departed.push_back(std::move(person));
    else
        m_departed[at->second] = std::move(person);
}

void MeetingRecorder::viewBegins(bool rebuilding)
{
    const QDateTime now = m_clock.now();
    // The emptied table carries no talker mark any more.
    m_speakers.allStopped(now);
    if (!rebuilding && !m_watchedSince.isValid()) m_watchedSince = now;
    m_queueRebuilding = rebuilding;
    if (!m_minute.isActive()) m_minute.start();
}

void MeetingRecorder::queueReplaced(const std::vector<QueuedQuestioner> &queue)
{
    if (m_queueRebuilding && queue.empty()) return;
    m_queueRebuilding = false;
    m_questions.queueReplaced(queue, m_clock.now());
}

void MeetingRecorder::questionCommands(const QueuedQuestioner &floor, bool periodOpen)
{
    if (floor.partyId != m_floorId) {
        m_floorId = floor.partyId;
        m_questions.floorGiven(floor, m_clock.now());
        m_speakers.floorGiven(floor.partyId);
    }
    if (m_periodOpen && !periodOpen) {
        m_questions.periodEnded(m_clock.now());
        m_floorId.clear(); // the next period may give the same questioner the floor again
    }
    m_periodOpen = periodOpen;
}

void MeetingRecorder::samplePresence()
{
    if (!m_watchedSince.isValid()) return;
    m_presence.sample(m_clock.now(), m_table.presentCount());
}

void MeetingRecorder::conferenceEnded()
{
    if (m_endedAt.isValid()) return;
    samplePresence();
    m_endedAt = m_clock.now();
    m_minute.stop();
}

MeetingCapture MeetingRecorder::capture()
{
    MeetingCapture c = beginCapture();
    CaptureCursor at;
    while (!continueCapture(c, at, std::numeric_limits<qsizetype>::max())) {
    }
    return c;
}

bool MeetingRecorder::continueCapture(MeetingCapture &c, CaptureCursor &at, qsizetype budget) const
{
    const AttendanceRecords &records = m_attendance.records();
    // Records are only ever added, so an index stays good from one turn to the next.
    const size_t recordsEnd =
        std::min(records.size(), at.attendance + size_t(std::min<qsizetype>(budget, 1 << 30)));
    c.attendance.appendFrom(records, at.attendance, recordsEnd);
    budget -= qsizetype(recordsEnd - at.attendance);
    at.attendance = recordsEnd;
    if (at.attendance < records.size()) return false;
    // A row that moves between turns may be seen twice (the report keeps one) or,
    // if it never connected, missed.
    for (; at.row < m_table.size() && budget > 0; ++at.row, --budget) {
        const PartyRow &r = m_table.at(at.row);
        c.inTable.push_back({r.partyId().toString(), r.partyName().toString(), r.phone().toString(),
                             r.userDefined().toString()});
    }
    return at.row >= m_table.size();
}

MeetingCapture MeetingRecorder::beginCapture()
{
    if (!m_endedAt.isValid()) samplePresence();
    MeetingCapture c;
    c.confName = m_header.confName();
    c.takenAt = m_clock.now();
    c.watchedSince = m_watchedSince;
    c.endedAt = m_endedAt;
    c.attendance.reserve(m_attendance.records().size());
    c.inTable.reserve(size_t(m_table.size()));
    c.departed = m_departed;
    c.speakers = m_speakers;
    c.questions = m_questions.entries();
    c.votes = m_votes.records();
    c.questionsCut = m_questions.cut();
    c.votesCut = m_votes.cut();
    c.presence = m_presence.points();
    c.peak = m_presence.peak();
    c.peakAtMs = m_presence.peakAtMs();
    c.presentNow = m_table.presentCount();
    return c;
}
