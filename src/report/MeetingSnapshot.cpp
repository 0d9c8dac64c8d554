#include "MeetingSnapshot.h"

#include <QHash>
#include <algorithm>

qint64 MeetingSnapshot::durationMs() const
{
    if (!startedAt.isValid()) return 0;
    return std::max<qint64>(0, startedAt.msecsTo(endedAt.isValid() ? endedAt : takenAt));
}

int MeetingSnapshot::attendedCount() const
{
    return int(std::count_if(participants.begin(), participants.end(),
                             [](const ReportParticipant &p) { return p.attended; }));
}

MeetingSnapshot MeetingSnapshot::build(MeetingCapture c)
{
    MeetingSnapshot s;
    s.confName = c.confName;
    s.takenAt = c.takenAt;
    s.endedAt = c.endedAt;
    s.peak = c.peak;
    if (c.peakAtMs > 0) s.peakAt = QDateTime::fromMSecsSinceEpoch(c.peakAtMs, Qt::UTC);
    s.presentNow = c.presentNow;
    const QDateTime now = c.endedAt.isValid() ? c.endedAt : c.takenAt;

    QHash<QString, qsizetype> byId; // case-folded id -> participant
    byId.reserve(qsizetype(c.attendance.size() + c.inTable.size()));
    s.participants.reserve(c.attendance.size() + c.inTable.size());
    QDateTime earliest = c.watchedSince;
    for (const AttendanceRecord r : c.attendance) {
        ReportParticipant p{r.partyId.toString(),
                            r.name.toString(),
                            r.phone.toString(),
                            r.company.toString(),
                            r.firstConnected,
                            r.lastDisconnected,
                            r.totalMs(now),
                            0,
                            0,
                            true,
                            r.presentSince.isValid()};
        if (r.firstConnected.isValid() && (!earliest.isValid() || r.firstConnected < earliest))
            earliest = r.firstConnected;
        byId.insert(p.partyId.toCaseFolded(), qsizetype(s.participants.size()));
        s.participants.push_back(std::move(p));
    }
    auto addAbsent = [&](const MeetingCapture::Person &person, bool latestDetails) {
        const QString key = person.partyId.toCaseFolded();
        const auto it = byId.constFind(key);
        if (it != byId.cend()) {
            // The table's details are the latest the console has.
            ReportParticipant &p = s.participants[size_t(*it)];
            if (latestDetails && !person.name.isEmpty()) p.name = person.name;
            if (latestDetails && !person.phone.isEmpty()) p.phone = person.phone;
            if (latestDetails && !person.company.isEmpty()) p.company = person.company;
            return;
        }
        byId.insert(key, qsizetype(s.participants.size()));
        ReportParticipant p;
        p.partyId = person.partyId;
        p.name = person.name;
        p.phone = person.phone;
        p.company = person.company;
        s.participants.push_back(std::move(p));
    };
    for (const auto &person : c.inTable)
        addAbsent(person, true);
    for (const auto &person : c.departed)
        addAbsent(person, false);
    for (ReportParticipant &p : s.participants) {
        const SpeakerRecord *r = c.speakers.find(p.partyId);
        if (!r) continue;
        p.talkMs = r->totalTalkMs(now);
        p.floors = r->floors;
    }
    std::stable_sort(s.participants.begin(), s.participants.end(),
                     [](const ReportParticipant &a, const ReportParticipant &b) {
                         const int byName = a.name.compare(b.name);
                         return byName != 0 ? byName < 0 : a.partyId.compare(b.partyId) < 0;
                     });
    s.startedAt = earliest;
    s.questions = std::move(c.questions);
    s.votes = std::move(c.votes);
    s.questionsCut = c.questionsCut;
    s.votesCut = c.votesCut;
    s.presence = std::move(c.presence);
    return s;
}
