#pragma once
// The meeting's record frozen for a report: taken on the event loop as plain copies
// (capture), then merged and sorted off it (build), so a report of a large meeting
// holds the window up only for the copying.
#include "monitor/Attendance.h"
#include "report/PresenceSeries.h"
#include "report/QuestionLog.h"
#include "report/SpeakerTimes.h"
#include "report/VoteLog.h"

#include <QDateTime>
#include <QString>
#include <vector>

struct MeetingCapture
{
    struct Person
    {
        QString partyId, name, phone, company;
    };
    QString confName;
    QDateTime takenAt, watchedSince, endedAt;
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
    QString partyId, name, phone, company;
    QDateTime firstConnected, lastDisconnected;
    qint64 connectedMs = 0, talkMs = 0;
    int floors = 0;
    bool attended = false; // present at least once
    bool presentNow = false;
};

struct MeetingSnapshot
{
    QString confName;
    QDateTime takenAt;
    QDateTime
        startedAt; // the console's first view of the conference or the first arrival, whichever came first
    QDateTime endedAt; // invalid while the conference runs
    int peak = 0;
    QDateTime peakAt;
    int presentNow = 0;
    std::vector<ReportParticipant> participants; // by name
    std::vector<QuestionEntry> questions;        // in the order they queued
    std::vector<VoteRecord> votes;
    bool questionsCut = false, votesCut = false; // the logs stopped at their bounds
    std::vector<PresencePoint> presence;

    qint64 durationMs() const;
    int attendedCount() const;

    static MeetingSnapshot build(MeetingCapture capture);
};
