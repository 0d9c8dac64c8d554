#pragma once
// The meeting report as a PDF, written with Qt's own PDF writer: a heading with
// the conference's times and attendance, the present count over time, the
// attendance table by name, the question-and-answer log and every vote with its
// chart. All text is real text in an embedded Korean font, so it can be selected
// and searched. Painting onto a PDF is allowed off the GUI thread: this runs on the
// report's worker, from a snapshot and charts taken before.
#include "report/MeetingSnapshot.h"
#include "report/ui/ReportCharts.h"

#include <QByteArray>
#include <functional>

namespace ReportPdf {

// The PDF lists this many participants, those who attended first; a larger meeting's
// full list is the attendance CSV.
inline constexpr int kListedParticipants = 5000;

// progress is told the share done, 0 to 100, now and then; listLimit is how many
// participants the attendance table holds.
QByteArray render(const MeetingSnapshot &s, const ReportCharts::Pictures &charts,
                  const std::function<void(int)> &progress = {},
                  qsizetype listLimit = kListedParticipants);

} // namespace ReportPdf
