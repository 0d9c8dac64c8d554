#pragma once
// The meeting report as JSON, for those who build their own minutes: one UTF-8
// object. Times are local with their UTC offset ("2026-12-12T10:00:00+09:00"), or
// null when unknown; durations are whole seconds.
//
// Durations come from the console's monotonic clock, so setting the wall clock
// changes none of them; the times around such a change are what the wall clock
// read, and clockJumps says where it was set.
//
//   conference: name, startedAt, startedAtSource ("bridge": the conference's own
//               start as the bridge sent it; "console": this console's first view),
//               endedAt (null while running), durationSeconds,
//               peakPresent, peakAt, finalPresent, attended (present at least once),
//               listed (participants the console has had in its table), reportedAt,
//               questionsCut, votesCut (true: the log stopped at its bound, later ones are missing),
//               clockJumpCount (times the wall clock was set; clockJumps lists the first 100)
//   participants[] (by name): partyId, name, phone, company, role ("주최자" for the
//               conference's host, else ""), attended, presentNow, firstConnected,
//               lastDisconnected, connectedSeconds, connectionCount, talkSeconds, floors,
//               connections[] (each stretch connected, in order): connectedAt,
//               disconnectedAt (null while connected), seconds, foldedConnections (a
//               participant keeps 32 stretches; the last takes in later ones and counts them here)
//   questions[] (in queue order): partyId, name, company, queuedAt, floorAt,
//               floorSeconds, endedAt, outcome ("waiting", "removed", "onFloor", "ended",
//               "periodEnded": still waiting when the period ended)
//   votes[]: question, startedAt (null: first seen finished), stoppedAt (null: still
//               taking ballots, or first seen finished), finished, notVoted (null when
//               never reported), totalVotes, answers[]: number, text, count, sharePercent (two decimals)
//   presence[]: at, present (the present count over time, thinned for long meetings;
//               laid out on the monotonic clock from the first point's wall time)
//   clockJumps[]: at (what the wall clock read once set), expectedAt (what it would
//               have read), seconds (how far it was set, negative: back)
#include <QByteArray>
#include <QDateTime>
#include <QString>

struct MeetingSnapshot;

namespace ReportJson {

QByteArray encode(const MeetingSnapshot &s);
// A time as the report writes it: local, with its offset ("2026-12-12T10:00:00+09:00").
QString localTime(const QDateTime &t);

} // namespace ReportJson
