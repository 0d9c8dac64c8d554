#include "MeetingRecorder.h"

#include "monitor/Attendance.h"
#include "monitor/ConferenceHeader.h"
#include "monitor/PartyRow.h"
#include "monitor/PartyTable.h"

MeetingRecorder::MeetingRecorder(PartyTable &table, Attendance &attendance, const ConferenceHeader &header,
                                 SliceClock &clock, QObject *parent)
    : QObject(parent), m_table(table), m_attendance(attendance), m_header(header), m_clock(clock)
{
    // The log's name and company are the participant's row's, as the attendance has
    // them, not the queue grid's copies cut again to its column widths.
    m_questions.setDetails([this](QueuedQuestioner &q) {
        const PartyRow *row = m_table.find(q.partyId);
        if (!row) return;
        if (!row->partyName().isEmpty()) q.name = row->partyName().toString();
        if (!row->userDefined().isEmpty()) q.company = row->userDefined().toString();
    });
    m_minute.setInterval(int(PresenceSeries::kQuietPointMs));
    connect(&m_minute, &QTimer::timeout, this, &MeetingRecorder::samplePresence);
}

MeetingRecorder::~MeetingRecorder() = default;

namespace {
// The table marks the conference's host with the role letter "H".
bool isHost(const PartyRow &row)
{
    return row.gbModerator() == QLatin1String("H");
}
} // namespace

void MeetingRecorder::talkerChanged(const PartyRow &row, bool talking)
{
    m_speakers.talkerChanged(row.partyId(), talking, m_clock.monoMs());
}

void MeetingRecorder::rowLeft(const PartyRow &row)
{
    // Kept for the report's list even if never present; the latest details win.
    const auto [at, added] = m_departedIds.try_emplace(row.partyId().toString(), m_departed.size());
    MeetingCapture::Person person{row.partyId().toString(), row.partyName().toString(),
                                  row.phone().toString(), row.userDefined().toString(), isHost(row)};
    if (added)
        m_departed.push_back(std::move(person));
    else
        m_departed[at->second] = std::move(person);
}

void MeetingRecorder::viewBegins(bool rebuilding)
{
    const ClockReading now = m_clock.reading();
    // The emptied table carries no talker mark any more.
    m_speakers.allStopped(now.monoMs);
    if (!rebuilding && !m_watched) {
        m_watchedSince = now;
        m_watched = true;
    }
    // The fresh list follows at once: from here the console sees the conference again.
    if (rebuilding) closeGap(now);
    m_queueRebuilding = rebuilding;
    if (!m_minute.isActive()) m_minute.start();
}

void MeetingRecorder::linkLost()
{
    // Talk and attendance stop at the same moment: the last the console saw of either.
    const ClockReading now = m_clock.reading();
    m_speakers.allStopped(now.monoMs);
    m_attendance.linkLost(now);
    const bool seeing = m_gaps.empty() || m_gaps.back().to;
    if (m_watched && !m_ended && seeing) {
        ++m_gapCount;
        if (m_gaps.size() < kMaxGaps) m_gaps.push_back({now, std::nullopt});
    }
}

void MeetingRecorder::conferenceStartSent(const QDateTime &startedAt)
{
    if (startedAt.isValid() && !m_bridgeStart.isValid()) m_bridgeStart = startedAt;
}

QDate MeetingRecorder::meetingDate() const
{
    if (m_bridgeStart.isValid()) return m_bridgeStart.toLocalTime().date();
    if (m_watched) return m_watchedSince.wall().toLocalTime().date();
    return QDate::currentDate();
}

void MeetingRecorder::queueReplaced(const std::vector<QueuedQuestioner> &queue)
{
    if (m_queueRebuilding && queue.empty()) return;
    m_queueRebuilding = false;
    m_questions.queueReplaced(queue, m_clock.reading());
}

void MeetingRecorder::questionCommands(const QueuedQuestioner &floor, bool periodOpen)
{
    const ClockReading now = m_clock.reading();
    if (m_periodOpen != periodOpen) {
        // Starting or ending a period gives nobody the floor: the host's fields still
        // name the last period's questioner, who has a floor again only by queueing.
        if (!periodOpen) m_questions.periodEnded(now);
        m_floorId = floor.partyId;
        m_periodOpen = periodOpen;
        return;
    }
    // The floor moves to someone else, or again to the one named, who queued anew.
    if (floor.partyId != m_floorId || (!floor.partyId.isEmpty() && m_questions.waiting(floor.partyId))) {
        m_floorId = floor.partyId;
        m_questions.floorGiven(floor, now);
        m_speakers.floorGiven(floor.partyId);
    }
}

void MeetingRecorder::samplePresence()
{
    if (!m_watched || m_ended) return;
    m_presence.sample(m_clock.reading(), m_table.presentCount());
}

void MeetingRecorder::conferenceEnded()
{
    if (m_ended) return;
    samplePresence();
    const ClockReading now = m_clock.reading();
    m_endedAt = now;
    m_ended = true;
    m_minute.stop();
    if (m_periodOpen) m_questions.periodEnded(now);
    m_speakers.allStopped(now.monoMs);
    m_attendance.conferenceEnded(now);
    closeGap(now); // an end learned after an outage: the gap runs to when it was learned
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
                             r.userDefined().toString(), isHost(r)});
    }
    return at.row >= m_table.size();
}

MeetingCapture MeetingRecorder::beginCapture()
{
    samplePresence();
    MeetingCapture c;
    c.confName = m_header.confName();
    c.takenAt = m_clock.reading();
    if (m_watched) c.watchedSince = m_watchedSince;
    if (m_ended) c.endedAt = m_endedAt;
    c.gaps = m_gaps;
    c.gapCount = m_gapCount;
    c.bridgeStart = m_bridgeStart;
    c.clockJumps = m_clock.jumps();
    c.clockJumpCount = m_clock.jumpCount();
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
