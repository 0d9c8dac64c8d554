#pragma once
// The question-and-answer period as it happened: each questioner in the order they
// queued, when they joined the queue, when the host gave them the floor and for how
// long they held it, or that they left the queue without it. The queue arrives
// whole with every change; the floor is the host's own command.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

struct QueuedQuestioner
{
    QString partyId, name, company;
};

struct QuestionEntry
{
    enum class Outcome { Waiting, Removed, OnFloor, Ended };
    QString partyId, name, company;
    QDateTime queuedAt; // invalid: given the floor without queueing
    QDateTime floorAt;
    QDateTime endedAt; // left the queue or the floor
    Outcome outcome = Outcome::Waiting;
    qint64 floorMs(const QDateTime &now) const
    {
        if (!floorAt.isValid()) return 0;
        return std::max<qint64>(0, floorAt.msecsTo(endedAt.isValid() ? endedAt : now));
    }
};

class QuestionLog
{
public:
    // The queue as the bridge now reports it, in its order.
    void queueReplaced(const std::vector<QueuedQuestioner> &queue, const QDateTime &now);
    // The host gave the floor to this participant (empty: to nobody); whoever held
    // it before goes back to listening.
    void floorGiven(const QueuedQuestioner &who, const QDateTime &now);
    // The period ended: the floor closes; the queue message that follows empties it.
    void periodEnded(const QDateTime &now);

    const std::vector<QuestionEntry> &entries() const { return m_entries; }
    // A bridge that keeps people joining and leaving the queue cannot grow the log
    // without end: beyond this many questioners the log stops and says so.
    static constexpr size_t kMaxEntries = 10000;
    bool cut() const { return m_cut; }

private:
    void closeFloor(const QDateTime &now);

    std::vector<QuestionEntry> m_entries;
    QHash<QString, qsizetype> m_waiting; // case-folded id -> waiting entry
    qsizetype m_floor = -1;
    bool m_cut = false;
    bool full();
};
