/*
 * Turns a meeting snapshot into one indented JSON document. encode builds the conference object
 * and then one array per kind of record, and joins them under a single root at the end. Times and
 * durations pass through the small helpers above it, so an unset time and a part of a second come
 * out the same way throughout. Nothing here reads a clock: a floor still held is measured against
 * the snapshot's own monotonic reading.
 */
#include "ReportJson.h"

#include "base/OffsetTime.h"
#include "report/MeetingSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


namespace ReportJson {

namespace {
// An invalid time becomes JSON null, so callers can pass times that were never set without
// checking them first.
QJsonValue time(const QDateTime &t)
{
    if (!t.isValid()) return QJsonValue::Null;
    return ReportJson::localTime(t);
}

// Integer division drops the fraction toward zero: 1999 gives 1 and -1500 gives -1. Each value is
// cut on its own, so parts need not add up to a total: two lengths of 1600 ms give 1 each, while
// 3200 ms gives 3.
qint64 seconds(qint64 ms)
{
    return ms / 1000;
}

QString outcome(QuestionEntry::Outcome o)
{
    // These strings are part of the output format, so renaming an enumerator must not change them.
    // With no default case, a compiler that checks enum switches can point out an enumerator added
    // without its text.
    switch (o) {
    case QuestionEntry::Outcome::Waiting:
        return QStringLiteral("waiting");
    case QuestionEntry::Outcome::Removed:
        return QStringLiteral("removed");
    case QuestionEntry::Outcome::OnFloor:
        return QStringLiteral("onFloor");
    case QuestionEntry::Outcome::Ended:
        return QStringLiteral("ended");
    case QuestionEntry::Outcome::PeriodEnded:
        return QStringLiteral("periodEnded");
    }
    return {};
}
} // namespace

QString localTime(const QDateTime &t)
{
    return OffsetTime::text(t);
}

QByteArray encode(const MeetingSnapshot &s)
{
    // The participant count is cast because an unsigned size would be ambiguous among QJsonValue's
    // numeric constructors.
    QJsonObject conf{
        {"name", s.confName},
        {"startedAt", time(s.startedAt)},
        {"startedAtSource", s.startFromBridge ? QStringLiteral("bridge") : QStringLiteral("console")},
        {"endedAt", time(s.endedAt)},
        {"durationSeconds", seconds(s.durationMs())},
        {"peakPresent", s.peak},
        {"peakAt", time(s.peakAt)},
        {"finalPresent", s.presentNow},
        {"attended", s.attendedCount()},
        {"listed", qint64(s.participants.size())},
        {"questionsCut", s.questionsCut},
        {"votesCut", s.votesCut},
        {"clockJumpCount", s.clockJumpCount},
        {"reportedAt", time(s.takenAt)}};
    QJsonArray people;
    for (const ReportParticipant &p : s.participants) {
        // A stretch still open has no valid leftAt and so gets a null disconnectedAt, while its
        // seconds come from the length stored in the snapshot.
        QJsonArray stretches;
        for (const ReportParticipant::Stretch &st : p.stretches)
            stretches.append(QJsonObject{{"connectedAt", time(st.joinedAt)},
                                         {"disconnectedAt", time(st.leftAt)},
                                         {"seconds", seconds(st.ms)},
                                         {"foldedConnections", st.folded}});
        people.append(QJsonObject{{"partyId", p.partyId},
                                  {"name", p.name},
                                  {"phone", p.phone},
                                  {"company", p.company},
                                  {"role", p.host ? QStringLiteral("주최자") : QString()},
                                  {"attended", p.attended},
                                  {"presentNow", p.presentNow},
                                  {"firstConnected", time(p.firstConnected)},
                                  {"lastDisconnected", time(p.lastDisconnected)},
                                  {"connectedSeconds", seconds(p.connectedMs)},
                                  {"connectionCount", p.connections},
                                  {"connections", stretches},
                                  {"talkSeconds", seconds(p.talkMs)},
                                  {"floors", p.floors}});
    }
    QJsonArray questions;
    // floorMs gives 0 for a questioner who never had the floor, the stored length for one whose
    // turn ended, and the time up to nowMono for one still holding it. A null floorAt tells "never
    // had it" from a turn shorter than a second, as both show 0 seconds.
    for (const QuestionEntry &q : s.questions)
        questions.append(QJsonObject{{"partyId", q.partyId},
                                     {"name", q.name},
                                     {"company", q.company},
                                     {"queuedAt", time(q.queuedAt)},
                                     {"floorAt", time(q.floorAt)},
                                     {"floorSeconds", seconds(q.floorMs(s.nowMono))},
                                     {"endedAt", time(q.endedAt)},
                                     {"outcome", outcome(q.outcome)}});
    QJsonArray votes;
    for (const VoteRecord &v : s.votes) {
        QJsonArray answers;
        qint64 total = 0;
        for (const VoteAnswer &a : v.answers) {
            // The total is summed from the answers here, but the share is taken as stored, in
            // hundredths of a percent: 3333 is written as 33.33.
            total += a.count;
            answers.append(QJsonObject{{"number", a.slot},
                                       {"text", a.text},
                                       {"count", a.count},
                                       {"sharePercent", double(a.shareHundredths) / 100.0}});
        }
        // A negative notVoted stands for "never reported" and becomes null, which keeps it apart
        // from a real 0. Both arms are wrapped in QJsonValue so that the conditional has one type.
        votes.append(
            QJsonObject{{"question", v.question},
                        {"startedAt", time(v.startedAt)},
                        {"stoppedAt", time(v.stoppedAt)},
                        {"finished", v.finished},
                        {"notVoted", v.notVoted < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(v.notVoted)},
                        {"totalVotes", total},
                        {"answers", answers}});
    }
    QJsonArray presence;
    // Points hold epoch milliseconds, so they are first made into UTC times; the text is then
    // formed as for the other times.
    for (const PresencePoint &p : s.presence)
        presence.append(
            QJsonObject{{"at", time(QDateTime::fromMSecsSinceEpoch(p.atMs, Qt::UTC))}, {"present", p.count}});
    QJsonArray jumps;
    // The sign survives, but a jump under one second in either direction shows as 0 seconds.
    for (const ClockJump &j : s.clockJumps)
        jumps.append(
            QJsonObject{{"at", time(QDateTime::fromMSecsSinceEpoch(j.wallMs, Qt::UTC))},
                        {"expectedAt", time(QDateTime::fromMSecsSinceEpoch(j.expectedWallMs, Qt::UTC))},
                        {"seconds", seconds(j.byMs())}});
    // What the console could not see; "to" is null while it still does not.
    QJsonArray gaps;
    // The length is the stored g.ms, not the difference of the two times, which a wall clock set
    // in between would distort.
    for (const MeetingSnapshot::Gap &g : s.gaps)
        gaps.append(QJsonObject{{"from", time(g.from)},
                                {"to", g.to.isValid() ? QJsonValue(time(g.to)) : QJsonValue(QJsonValue::Null)},
                                {"seconds", seconds(g.ms)}});
    // QJsonObject keeps its keys sorted, so the output does not follow the order written here;
    // only the arrays keep theirs.
    const QJsonObject root{{"conference", conf}, {"participants", people}, {"questions", questions},
                           {"votes", votes},     {"presence", presence},   {"clockJumps", jumps},
                           {"gaps", gaps},       {"gapCount", s.gapCount}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace ReportJson
