#include "MeetingSnapshot.h"

#include <QHash>
#include <algorithm>
#include <climits>

int MeetingSnapshot::attendedCount() const
{
    return int(std::count_if(participants.begin(), participants.end(),
                             [](const ReportParticipant &p) { return p.attended; }));
}

MeetingSnapshot MeetingSnapshot::build(MeetingCapture c)
{
    MeetingSnapshot s;
    s.confName = c.confName;
    s.takenAt = c.takenAt.wall();
    if (c.endedAt) s.endedAt = c.endedAt->wall();
    s.peak = c.peak;
    if (c.peakAtMs > 0) s.peakAt = QDateTime::fromMSecsSinceEpoch(c.peakAtMs, Qt::UTC);
    s.presentNow = c.presentNow;
    // Every length runs to the end, or to the report while the conference runs.
    const qint64 nowMono = (c.endedAt ? *c.endedAt : c.takenAt).monoMs;
    s.nowMono = nowMono;

    // The start: the bridge's own when it said, else the console's first view. The
    // length counts the console's view on its monotonic clock, and before it the
    // stretch from the bridge's start to the first view by the wall clock of then.
    if (c.watchedSince) {
        s.startedAt = c.watchedSince->wall();
        s.meetingMs = std::max<qint64>(0, nowMono - c.watchedSince->monoMs);
    }
    if (c.bridgeStart.isValid()) {
        const QDateTime firstView = c.watchedSince ? c.watchedSince->wall() : c.takenAt.wall();
        s.meetingMs += std::max<qint64>(0, c.bridgeStart.msecsTo(firstView));
        s.startedAt = c.bridgeStart;
        s.startFromBridge = true;
    }
    s.clockJumps = std::move(c.clockJumps);
    s.clockJumpCount = c.clockJumpCount;
    s.gapCount = c.gapCount;
    for (const ViewGap &g : c.gaps)
        s.gaps.push_back({g.from.wall(), g.to ? g.to->wall() : QDateTime(),
                          std::max<qint64>(0, (g.to ? g.to->monoMs : nowMono) - g.from.monoMs)});

    QHash<QString, qsizetype> byId; // case-folded id -> participant
    byId.reserve(qsizetype(c.attendance.size() + c.inTable.size()));
    s.participants.reserve(c.attendance.size() + c.inTable.size());
    QDateTime earliest;
    for (size_t i = 0; i < c.attendance.size(); ++i) {
        const AttendanceRecord r = c.attendance[i];
        ReportParticipant p;
        p.partyId = r.partyId.toString();
        p.name = r.name.toString();
        p.phone = r.phone.toString();
        p.company = r.company.toString();
        p.firstConnected = r.firstConnected;
        p.lastDisconnected = r.lastDisconnected;
        p.connectedMs = r.totalMs(nowMono);
        p.connections = int(std::min<quint32>(r.connections, INT_MAX));
        p.attended = true;
        p.presentNow = r.presentSince.isValid();
        p.host = r.host;
        c.attendance.forEachStretch(i, [&p](const AttendanceStretch &st) {
            p.stretches.push_back({QDateTime::fromMSecsSinceEpoch(st.joinedMs, Qt::UTC),
                                   AttendanceRecords::dateTime(st.leftMs), st.ms, int(st.folded)});
        });
        if (p.presentNow && !p.stretches.empty()) {
            // The open stretch, or the last kept taking in the open one, runs to now.
            ReportParticipant::Stretch &open = p.stretches.back();
            open.ms += r.totalMs(nowMono) - r.connectedMs;
            open.leftAt = {};
            open.folded = p.connections - int(p.stretches.size());
        }
        if (r.firstConnected.isValid() && (!earliest.isValid() || r.firstConnected < earliest))
            earliest = r.firstConnected;
        byId.insert(p.partyId.toCaseFolded(), qsizetype(s.participants.size()));
        s.participants.push_back(std::move(p));
    }
    // Without a view of the conference (never so in the console) the first arrival stands for its start.
    if (!s.startedAt.isValid()) s.startedAt = earliest;
    auto addAbsent = [&](const MeetingCapture::Person &person, bool latestDetails) {
        const QString key = person.partyId.toCaseFolded();
        const auto it = byId.constFind(key);
        if (it != byId.cend()) {
            // The table's details are the latest the console has.
            ReportParticipant &p = s.participants[size_t(*it)];
            if (latestDetails && !person.name.isEmpty()) p.name = person.name;
            if (latestDetails && !person.phone.isEmpty()) p.phone = person.phone;
            if (latestDetails && !person.company.isEmpty()) p.company = person.company;
            if (latestDetails) p.host = person.host;
            return;
        }
        byId.insert(key, qsizetype(s.participants.size()));
        ReportParticipant p;
        p.partyId = person.partyId;
        p.name = person.name;
        p.phone = person.phone;
        p.company = person.company;
        p.host = person.host;
        s.participants.push_back(std::move(p));
    };
    for (const auto &person : c.inTable)
        addAbsent(person, true);
    for (const auto &person : c.departed)
        addAbsent(person, false);
    for (ReportParticipant &p : s.participants) {
        const SpeakerRecord *r = c.speakers.find(p.partyId);
        if (!r) continue;
        p.talkMs = r->totalTalkMs(nowMono);
        p.floors = r->floors;
    }
    std::stable_sort(s.participants.begin(), s.participants.end(),
                     [](const ReportParticipant &a, const ReportParticipant &b) {
                         const int byName = a.name.compare(b.name);
                         return byName != 0 ? byName < 0 : a.partyId.compare(b.partyId) < 0;
                     });
    s.questions = std::move(c.questions);
    s.votes = std::move(c.votes);
    s.questionsCut = c.questionsCut;
    s.votesCut = c.votesCut;
    s.presence = std::move(c.presence);
    return s;
}
