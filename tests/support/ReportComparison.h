#pragma once
// Holds a console's meeting report (JSON) against the simulated bridge's own account
// of the same meeting (JSON, "source": "simulator") and says, one plain line each,
// where they disagree. An empty list: they agree.
//
// What must agree, for every participant in both (matched by partyId):
// - connection stretches: as many, and each one's connectedAt, disconnectedAt and
//   seconds within 1 s; an open stretch on one side matches one closed on the other
//   only if it closed after the open side was written. Stretches touching a gap the
//   report lists ("gaps": [{"from", "to"}], a time the console could not see the
//   bridge) are left out on both sides;
// - talkSeconds within 1 s per talk stretch the bridge counted (at least 1 s);
// - floors exactly.
// A participant in one and not the other is a difference. Vote rounds are taken in
// order: as many, each with the same question, answers and exact counts.
// Lengths still running when either side was written may differ by the time between
// the two writings, and are allowed that much more.
#include <QByteArray>
#include <QStringList>

namespace ReportComparison {

QStringList compare(const QByteArray &reportJson, const QByteArray &accountJson);

} // namespace ReportComparison
