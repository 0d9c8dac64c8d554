#include "QuestionLog.h"

#include <QSet>

void QuestionLog::queueReplaced(const std::vector<QueuedQuestioner> &queue, const QDateTime &now)
{
    QSet<QString> present;
    present.reserve(qsizetype(queue.size()));
    for (const QueuedQuestioner &q : queue) {
        const QString key = q.partyId.toCaseFolded();
        present.insert(key);
        if (m_waiting.contains(key) || full()) continue;
        m_entries.push_back({q.partyId, q.name, q.company, now, {}, {}, QuestionEntry::Outcome::Waiting});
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
            e.endedAt = now;
        }
        it = m_waiting.erase(it);
    }
}

void QuestionLog::floorGiven(const QueuedQuestioner &who, const QDateTime &now)
{
    closeFloor(now);
    if (who.partyId.isEmpty()) return;
    const auto waiting = m_waiting.constFind(who.partyId.toCaseFolded());
    if (waiting != m_waiting.cend() &&
        m_entries[size_t(*waiting)].outcome == QuestionEntry::Outcome::Waiting) {
        m_floor = *waiting;
    } else {
        if (full()) return;
        m_entries.push_back(
            {who.partyId, who.name, who.company, {}, {}, {}, QuestionEntry::Outcome::Waiting});
        m_floor = qsizetype(m_entries.size()) - 1;
    }
    QuestionEntry &e = m_entries[size_t(m_floor)];
    e.floorAt = now;
    e.outcome = QuestionEntry::Outcome::OnFloor;
}

bool QuestionLog::full()
{
    if (m_entries.size() < kMaxEntries) return false;
    m_cut = true;
    return true;
}

void QuestionLog::periodEnded(const QDateTime &now)
{
    closeFloor(now);
}

void QuestionLog::closeFloor(const QDateTime &now)
{
    if (m_floor < 0) return;
    QuestionEntry &e = m_entries[size_t(m_floor)];
    e.endedAt = now;
    e.outcome = QuestionEntry::Outcome::Ended;
    m_floor = -1;
}
