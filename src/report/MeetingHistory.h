#pragma once
// A meeting's record as read back from its file, for a console that starts again in
// the middle of a meeting and rebuilds what it had recorded. Every kind of event
// comes back in the order it was written; the opening and closing of a stretch are
// paired again, and a stretch whose end was never written comes back open.
//
// Every moment carries two readings: t, milliseconds on the record's own clock (it
// starts at 0 when the record is made, never runs backwards and goes on across a
// restart of the console), and the wall time as the console's clock read it, for
// display (milliseconds since the epoch, UTC).
#include "report/VoteLog.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct StoredTime
{
    qint64 t = 0;
    qint64 wallMs = 0;
    QDateTime wall() const { return QDateTime::fromMSecsSinceEpoch(wallMs, Qt::UTC); }
    friend bool operator==(const StoredTime &, const StoredTime &) = default;
};

// A participant present, or carrying the talker mark, from opened until closed.
struct StoredStretch
{
    QString partyId, name;
    int role = 0; // the caller's role flag as written when the stretch opened
    StoredTime opened, closed;
    bool open = true; // no end written: closed means nothing
};

enum class QuestionQueueEvent { Queued, FloorGiven, Removed, WaitingAtEnd };

struct StoredQueueEvent
{
    StoredTime at;
    QuestionQueueEvent event = QuestionQueueEvent::Queued;
    QString partyId, name, company;
};

// The host gave this participant the floor; it ended when the floor went to someone
// else or to nobody.
struct StoredFloor
{
    QString partyId, name, company;
    StoredTime given, ended;
    bool open = true;
};

struct StoredVoteCount
{
    StoredTime at;
    bool final = false;
    int notVoted = -1; // -1: the bridge never said
    std::vector<VoteAnswer> answers;
};

struct StoredVoteRound
{
    int round = 0; // the caller's number for the round
    QString question;
    std::vector<VoteAnswer> answers; // slot and text
    StoredTime seen;                 // when the console recorded the round
    bool startSeen = false;          // seen is the round's start; else the start is unknown
    StoredTime ended;
    bool open = true;
    std::vector<StoredVoteCount> counts;
};

struct StoredSample
{
    StoredTime at;
    int present = 0;
};

// A stretch in which the console did not see the conference: the link to the bridge
// was down, or the console itself was not running (closed and started again, or
// ended without closing its record).
enum class GapReason { Outage, Restart, Crash };

struct StoredGap
{
    GapReason reason = GapReason::Outage;
    StoredTime start, end;
    bool open = true;
};

// The wall clock moved by more than the record's own clock between two readings.
struct StoredClockJump
{
    qint64 t = 0;
    qint64 expectedWallMs = 0; // what the wall clock should have read
    qint64 wallMs = 0;         // what it read
};

struct MeetingHistory
{
    QString confId, bridgeStart;
    QDate day;
    qint64 createdWallMs = 0;
    // The files read, oldest first: a record continued in a fresh file after its own
    // could no longer be written names the one before it.
    QStringList files;

    std::vector<StoredStretch> presence, talk;
    std::vector<StoredQueueEvent> queue;
    std::vector<StoredFloor> floors;
    std::vector<StoredVoteRound> votes; // in the order first written
    std::vector<StoredSample> samples;
    std::vector<StoredGap> gaps;
    std::vector<StoredClockJump> clockJumps;

    StoredTime lastAlive;  // the last heartbeat
    StoredTime lastMoment; // the latest moment any row holds
    int sessions = 0;      // how many times a console opened the record
    bool closedCleanly = false; // the last console closed it before it ended

    // Reads a record and the ones it continues, touching none of them; nothing when
    // the file cannot be read as a record (failure: why, in the console's words).
    static std::optional<MeetingHistory> load(const QString &path, QString *failure = nullptr);
};
