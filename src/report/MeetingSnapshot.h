#pragma once
// The meeting's record frozen for a report: taken on the event loop as plain copies
// (capture), then merged and sorted off it (build), so a report of a large meeting
// holds the window up only for the copying.
#include "monitor/Attendance.h"
#include "report/PresenceSeries.h"
#include "report/QuestionLog.h"
#include "report/SpeakerTimes.h"
#include "report/VoteLog.h"
#include "startup/SliceClock.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A stretch the console could not see the conference (the link lost until the fresh
// list): what happened in it is not invented, the report shows it as a gap.
struct ViewGap
{
    ClockReading from;
    std::optional<ClockReading> to; // none: still not seeing
};

struct MeetingCapture
{
    struct Person
    {
        QString partyId, name, phone, company;
        bool host = false; // the row marked as the conference's host
    };
    QString confName;
    ClockReading takenAt;
    std::optional<ClockReading> watchedSince, endedAt; // the console's first view; the conference's end
    QDateTime bridgeStart;                             // the conference's start as the bridge sent it
    std::vector<ClockJump> clockJumps;
    qint64 clockJumpCount = 0;
    std::vector<ViewGap> gaps;
    qint64 gapCount = 0;
    AttendanceRecords attendance; // the attendance's records with their texts, copied
    std::vector<Person> inTable;  // the table as it is now
    std::vector<Person> departed; // left the table, maybe never present
    SpeakerTimes speakers;
    std::vector<QuestionEntry> questions;
    std::vector<VoteRecord> votes;
    bool questionsCut = false, votesCut = false;
    std::vector<PresencePoint> presence;
    int peak = 0;
    qint64 peakAtMs = 0;
    int presentNow = 0;
};

struct ReportParticipant
{
    // One connection stretch; the last kept may take in later ones (folded).
    struct Stretch
    {
        QDateTime joinedAt, leftAt; // leftAt invalid: still connected
        qint64 ms = 0;
        int folded = 0;
    };
    QString partyId, name, phone, company;
    QDateTime firstConnected, lastDisconnected;
    qint64 connectedMs = 0, talkMs = 0;
    int floors = 0;
    int connections = 0;
    std::vector<Stretch> stretches;
    bool attended = false; // present at least once
    bool presentNow = false;
    bool host = false;
};

struct MeetingSnapshot
{
    QString confName;
    QDateTime takenAt;
    // The conference's start as the bridge sent it; without it the console's first view.
    QDateTime startedAt;
    bool startFromBridge = false;
    QDateTime endedAt; // invalid while the conference runs
    qint64 meetingMs = 0; // from the start to the end (or the report), the console's time monotonic
    qint64 nowMono = 0;   // the monotonic reading open stretches run to: the end, or the report
    int peak = 0;
    QDateTime peakAt;
    int presentNow = 0;
    std::vector<ReportParticipant> participants; // by name
    std::vector<QuestionEntry> questions;        // in the order they queued
    std::vector<VoteRecord> votes;
    bool questionsCut = false, votesCut = false; // the logs stopped at their bounds
    std::vector<PresencePoint> presence;
    std::vector<ClockJump> clockJumps; // the wall clock set while the console recorded
    qint64 clockJumpCount = 0;
    struct Gap
    {
        QDateTime from, to; // to invalid: not seeing when the report was made
        qint64 ms = 0;      // on the monotonic clock
    };
    std::vector<Gap> gaps; // the stretches the console could not see, in order
    qint64 gapCount = 0;

    qint64 durationMs() const { return meetingMs; }
    int attendedCount() const;

    static MeetingSnapshot build(MeetingCapture capture);
};
