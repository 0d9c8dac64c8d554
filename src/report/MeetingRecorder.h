#pragma once
// What the console records of the meeting while it runs, for the report: who
// spoke and for how long, the question period, every vote and the present count
// over time (who attended comes from the attendance). It is told of each change by
// the console's composition root and stamps it with the slice's clock reading; every
// change costs one lookup, and the records stay bounded for the largest meeting.
// Wall times are kept for showing; every length is taken on the monotonic clock.
#include "report/MeetingSnapshot.h"
#include "report/PresenceSeries.h"
#include "report/QuestionLog.h"
#include "startup/SliceClock.h"
#include "report/SpeakerTimes.h"
#include "report/VoteLog.h"

#include <QObject>
#include <QTimer>
#include <limits>
#include <unordered_map>

class Attendance;
class ConferenceHeader;
class PartyTable;
struct PartyRow;

class MeetingRecorder : public QObject
{
    Q_OBJECT
public:
    MeetingRecorder(PartyTable &table, Attendance &attendance, const ConferenceHeader &header,
                    SliceClock &clock, QObject *parent = nullptr);
    ~MeetingRecorder() override;

    // --- what the composition root tells it -------------------------------------
    void talkerChanged(const PartyRow &row, bool talking);
    void rowLeft(const PartyRow &row);
    void viewBegins(bool rebuilding);
    // The link to the bridge was lost: from now on the console hears nobody talk,
    // and the attendance's reconnection hold counts from this moment.
    void linkLost();
    void linkUp() { m_attendance.linkUp(); }
    // The conference's own start as the bridge sent it (its attributes message); the
    // first one sent stands. Invalid: not sent.
    void conferenceStartSent(const QDateTime &startedAt);
    void queueReplaced(const std::vector<QueuedQuestioner> &queue);
    // The host's question commands: who has the floor now (nobody: an empty id) and
    // whether the period is open. Only a change of either is recorded.
    void questionCommands(const QueuedQuestioner &floor, bool periodOpen);
    void voteConfigured(const QString &question, const std::vector<VoteAnswer> &answers)
    {
        m_votes.configured(question, answers, m_clock.now());
    }
    void voteCounted(bool final, int notVoted, const std::vector<VoteAnswer> &counts)
    {
        m_votes.counted(final, notVoted, counts, m_clock.now());
    }
    // The day the meeting is on: its start's local date (the bridge's start, else the
    // console's first view), or today before either.
    QDate meetingDate() const;
    // The present count is sampled once a slice and once a minute; cheap when unchanged.
    void samplePresence();
    // The bridge no longer runs the conference: the report's end time. Whoever is
    // still present or talking stops being so now, hung up or not.
    void conferenceEnded();

    // --- what the report reads ---------------------------------------------------
    const SpeakerTimes &speakers() const { return m_speakers; }
    const QuestionLog &questions() const { return m_questions; }
    const VoteLog &votes() const { return m_votes; }
    const PresenceSeries &presence() const { return m_presence; }
    // Plain copies of everything (the present count sampled first), for building a
    // report off the event loop.
    MeetingCapture capture();
    // The same in steps, for a large meeting: the small parts at once, then the
    // attendance and the table a budget of rows at a time, one event-loop turn each,
    // so that touching every participant never holds the window up for long.
    struct CaptureCursor
    {
        size_t attendance = 0;
        qsizetype row = 0;
    };
    MeetingCapture beginCapture();
    // True when the capture is whole.
    bool continueCapture(MeetingCapture &c, CaptureCursor &at, qsizetype budget) const;

private:
    PartyTable &m_table;
    Attendance &m_attendance;
    const ConferenceHeader &m_header;
    SliceClock &m_clock;
    SpeakerTimes m_speakers;
    QuestionLog m_questions;
    VoteLog m_votes;
    PresenceSeries m_presence;
    std::vector<MeetingCapture::Person> m_departed;
    std::unordered_map<QString, size_t, FoldedIdHash, FoldedIdEqual> m_departedIds; // -> m_departed
    QString m_floorId;
    bool m_periodOpen = false;
    bool m_queueRebuilding = false; // a reconnection emptied the queue: its callers still wait
    ClockReading m_watchedSince, m_endedAt;
    bool m_watched = false, m_ended = false;
    // The stretches the console did not see, bounded: a link that drops all day keeps
    // its first ones and counts the rest.
    static constexpr size_t kMaxGaps = 1000;
    std::vector<ViewGap> m_gaps;
    qint64 m_gapCount = 0;
    void closeGap(const ClockReading &at)
    {
        if (!m_gaps.empty() && !m_gaps.back().to) m_gaps.back().to = at;
    }
    QDateTime m_bridgeStart;
    QTimer m_minute;
};
