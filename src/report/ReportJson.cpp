#include "ReportJson.h"

#include "report/MeetingSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ReportJson {

namespace {
QJsonValue time(const QDateTime &t)
{
    if (!t.isValid()) return QJsonValue::Null;
    const QDateTime local = t.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

qint64 seconds(qint64 ms)
{
    return ms / 1000;
}

QString outcome(QuestionEntry::Outcome o)
{
    switch (o) {
    case QuestionEntry::Outcome::Waiting:
        return QStringLiteral("waiting");
    case QuestionEntry::Outcome::Removed:
        return QStringLiteral("removed");
    case QuestionEntry::Outcome::OnFloor:
        return QStringLiteral("onFloor");
    case QuestionEntry::Outcome::Ended:
        return QStringLiteral("ended");
    }
    return {};
}
} // namespace

QByteArray encode(const MeetingSnapshot &s)
{
    const QDateTime now = s.endedAt.isValid() ? s.endedAt : s.takenAt;
    QJsonObject conf{{"name", s.confName},
                     {"startedAt", time(s.startedAt)},
                     {"endedAt", time(s.endedAt)},
                     {"durationSeconds", seconds(s.durationMs())},
                     {"peakPresent", s.peak},
                     {"peakAt", time(s.peakAt)},
                     {"finalPresent", s.presentNow},
                     {"attended", s.attendedCount()},
                     {"listed", qint64(s.participants.size())},
                     {"questionsCut", s.questionsCut},
                     {"votesCut", s.votesCut},
                     {"reportedAt", time(s.takenAt)}};
    QJsonArray people;
    for (const ReportParticipant &p : s.participants)
        people.append(QJsonObject{{"partyId", p.partyId},
                                  {"name", p.name},
                                  {"phone", p.phone},
                                  {"company", p.company},
                                  {"attended", p.attended},
                                  {"presentNow", p.presentNow},
                                  {"firstConnected", time(p.firstConnected)},
                                  {"lastDisconnected", time(p.lastDisconnected)},
                                  {"connectedSeconds", seconds(p.connectedMs)},
                                  {"talkSeconds", seconds(p.talkMs)},
                                  {"floors", p.floors}});
    QJsonArray questions;
    for (const QuestionEntry &q : s.questions)
        questions.append(QJsonObject{{"partyId", q.partyId},
                                     {"name", q.name},
                                     {"company", q.company},
                                     {"queuedAt", time(q.queuedAt)},
                                     {"floorAt", time(q.floorAt)},
                                     {"floorSeconds", seconds(q.floorMs(now))},
                                     {"endedAt", time(q.endedAt)},
                                     {"outcome", outcome(q.outcome)}});
    QJsonArray votes;
    for (const VoteRecord &v : s.votes) {
        QJsonArray answers;
        qint64 total = 0;
        for (const VoteAnswer &a : v.answers) {
            total += a.count;
            answers.append(QJsonObject{{"number", a.slot},
                                       {"text", a.text},
                                       {"count", a.count},
                                       {"sharePercent", double(a.shareHundredths) / 100.0}});
        }
        votes.append(
            QJsonObject{{"question", v.question},
                        {"startedAt", time(v.startedAt)},
                        {"stoppedAt", time(v.stoppedAt)},
                        {"notVoted", v.notVoted < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(v.notVoted)},
                        {"totalVotes", total},
                        {"answers", answers}});
    }
    QJsonArray presence;
    for (const PresencePoint &p : s.presence)
        presence.append(
            QJsonObject{{"at", time(QDateTime::fromMSecsSinceEpoch(p.atMs, Qt::UTC))}, {"present", p.count}});
    const QJsonObject root{{"conference", conf},
                           {"participants", people},
                           {"questions", questions},
                           {"votes", votes},
                           {"presence", presence}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace ReportJson
