#include "QuestionLog.h"

#include <QSet>

// A new entry with the questioner's texts whole, as the participant's row holds them.
QuestionEntry QuestionLog::entryFor(const QueuedQuestioner &who) const
{
    QueuedQuestioner whole = who;
    if (m_details) m_details(whole);
    QuestionEntry e;
    e.partyId = whole.partyId;
    e.name = whole.name;
    e.company = whole.company;
    return e;
}

void QuestionLog::queueReplaced(const std::vector<QueuedQuestioner> &queue, const ClockReading &now)
{
    QSet<QString> present;
    present.reserve(qsizetype(queue.size()));
    const QDateTime at = now.wall();
    for (const QueuedQuestioner &q : queue) {
        const QString key = q.partyId.toCaseFolded();
        present.insert(key);
        if (m_waiting.contains(key) || full()) continue;
        QuestionEntry e = entryFor(q);
        e.queuedAt = at;
        m_entries.push_back(std::move(e));
        m_waiting.insert(key, qsizetype(m_entries.size()) - 1);
    }
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        // Gone from the queue: given the floor (then the floor tells how it ends),
        // or taken off it by the host, by their own keys or by hanging up.
        QuestionEntry &e = m_entries[size_t(*it)];
        if (e.outcome == QuestionEntry::Outcome::Waiting) {
            e.outcome = QuestionEntry::Outcome::Removed;
            e.endedAt = at;
        }
        it = m_waiting.erase(it);
    }
}

void QuestionLog::floorGiven(const QueuedQuestioner &who, const ClockReading &now)
{
    closeFloor(now);
    if (who.partyId.isEmpty()) return;
    const auto waiting = m_waiting.constFind(who.partyId.toCaseFolded());
    if (waiting != m_waiting.cend() &&
        m_entries[size_t(*waiting)].outcome == QuestionEntry::Outcome::Waiting) {
        m_floor = *waiting;
    } else {
        if (full()) return;
        m_entries.push_back(entryFor(who));
        m_floor = qsizetype(m_entries.size()) - 1;
    }
    QuestionEntry &e = m_entries[size_t(m_floor)];
    e.floorAt = now.wall();
    e.floorSinceMono = now.monoMs;
    e.outcome = QuestionEntry::Outcome::OnFloor;
}

bool QuestionLog::full()
{
    if (m_entries.size() < kMaxEntries) return false;
    m_cut = true;
    return true;
}

void QuestionLog::periodEnded(const ClockReading &now)
{
    closeFloor(now);
    // The bridge empties the queue when the period ends: those still in it did not
    // leave it, the period ended around them.
    const QDateTime at = now.wall();
    for (auto it = m_waiting.begin(); it != m_waiting.end(); it = m_waiting.erase(it)) {
        QuestionEntry &e = m_entries[size_t(*it)];
        if (e.outcome != QuestionEntry::Outcome::Waiting) continue;
        e.outcome = QuestionEntry::Outcome::PeriodEnded;
        e.endedAt = at;
    }
}

void QuestionLog::closeFloor(const ClockReading &now)
{
    if (m_floor < 0) return;
    QuestionEntry &e = m_entries[size_t(m_floor)];
    e.endedAt = now.wall();
    e.heldMs = std::max<qint64>(0, now.monoMs - e.floorSinceMono);
    e.outcome = QuestionEntry::Outcome::Ended;
    m_floor = -1;
}
