#pragma once
// The question-and-answer period as it happened: each questioner in the order they
// queued, when they joined the queue, when the host gave them the floor and for how
// long they held it, or that they left the queue without it. The queue arrives
// whole with every change; the floor is the host's own command. Times are the wall
// clock's, for showing; the floor's length is the monotonic clock's.
#include "startup/SliceClock.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

struct QueuedQuestioner
{
    QString partyId, name, company;
};

struct QuestionEntry
{
    // PeriodEnded: still waiting when the host ended the period (nobody took them off).
    enum class Outcome { Waiting, Removed, OnFloor, Ended, PeriodEnded };
    QString partyId, name, company;
    QDateTime queuedAt; // invalid: given the floor without queueing
    QDateTime floorAt;
    QDateTime endedAt; // left the queue or the floor, or the period ended
    Outcome outcome = Outcome::Waiting;
    qint64 floorSinceMono = 0; // while on the floor
    qint64 heldMs = 0;         // the floor's length once it ended
    qint64 floorMs(qint64 nowMono) const
    {
        if (!floorAt.isValid()) return 0;
        return outcome == Outcome::OnFloor ? std::max<qint64>(0, nowMono - floorSinceMono) : heldMs;
    }
};

class QuestionLog
{
public:
    // Fills in a new questioner's whole name and company: the queue carries them cut
    // to the widths its grid shows.
    void setDetails(std::function<void(QueuedQuestioner &)> details) { m_details = std::move(details); }
    // The queue as the bridge now reports it, in its order.
    void queueReplaced(const std::vector<QueuedQuestioner> &queue, const ClockReading &now);
    // The host gave the floor to this participant (empty: to nobody); whoever held
    // it before goes back to listening.
    void floorGiven(const QueuedQuestioner &who, const ClockReading &now);
    // The period ended: the floor closes, and whoever still waits waited until now.
    void periodEnded(const ClockReading &now);
    // Waiting in the queue now, not yet given the floor.
    bool waiting(const QString &partyId) const
    {
        const auto it = m_waiting.constFind(partyId.toCaseFolded());
        return it != m_waiting.cend() && m_entries[size_t(*it)].outcome == QuestionEntry::Outcome::Waiting;
    }

    const std::vector<QuestionEntry> &entries() const { return m_entries; }
    // A bridge that keeps people joining and leaving the queue cannot grow the log
    // without end: beyond this many questioners the log stops and says so.
    static constexpr size_t kMaxEntries = 10000;
    bool cut() const { return m_cut; }

private:
    QuestionEntry entryFor(const QueuedQuestioner &who) const;
    void closeFloor(const ClockReading &now);

    std::vector<QuestionEntry> m_entries;
    QHash<QString, qsizetype> m_waiting; // case-folded id -> waiting entry
    qsizetype m_floor = -1;
    bool m_cut = false;
    std::function<void(QueuedQuestioner &)> m_details;
    bool full();
};
