#pragma once
// The meeting report as JSON, for those who build their own minutes: one UTF-8
// object. Times are local with their UTC offset ("2026-12-12T10:00:00+09:00"), or
// null when unknown; durations are whole seconds.
//
//   conference: name, startedAt, endedAt (null while running), durationSeconds,
//               peakPresent, peakAt, finalPresent, attended (present at least once),
//               listed (participants the console has had in its table), reportedAt,
//               questionsCut, votesCut (true: the log stopped at its bound, later ones are missing)
//   participants[] (by name): partyId, name, phone, company, attended, presentNow,
//               firstConnected, lastDisconnected, connectedSeconds, talkSeconds, floors
//   questions[] (in queue order): partyId, name, company, queuedAt, floorAt,
//               floorSeconds, endedAt, outcome ("waiting", "removed", "onFloor", "ended")
//   votes[]: question, startedAt, stoppedAt, notVoted (null when never reported),
//               totalVotes, answers[]: number, text, count, sharePercent (two decimals)
//   presence[]: at, present (the present count over time, thinned for long meetings)
#include <QByteArray>

struct MeetingSnapshot;

namespace ReportJson {

QByteArray encode(const MeetingSnapshot &s);

} // namespace ReportJson
