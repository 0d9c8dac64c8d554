#include "VoteLog.h"

bool VoteLog::sameQuestion(const VoteRecord &r, const QString &question,
                           const std::vector<VoteAnswer> &answers)
{
    if (r.question != question || r.answers.size() != answers.size()) return false;
    for (size_t i = 0; i < answers.size(); ++i)
        if (r.answers[i].slot != answers[i].slot || r.answers[i].text != answers[i].text) return false;
    return true;
}

void VoteLog::configured(const QString &question, const std::vector<VoteAnswer> &answers,
                         const QDateTime &now)
{
    // The same configuration again (a rebuilt view after a reconnection) leaves the
    // round as it is; a new question ends whatever round was still taking ballots.
    if (!m_records.empty() && m_records.back().open() && sameQuestion(m_records.back(), question, answers))
        return;
    if (!m_records.empty() && m_records.back().open()) m_records.back().stoppedAt = now;
    m_question = question;
    m_answers = answers;
    for (VoteAnswer &a : m_answers)
        a.count = 0;
    m_roundShown = false;
}

void VoteLog::counted(bool final, int notVoted, const std::vector<VoteAnswer> &counts, const QDateTime &now)
{
    if (m_question.isEmpty() && m_answers.empty()) return; // counts of no configured vote
    const bool open = !m_records.empty() && m_records.back().open();
    if (!open) {
        // A final count for the round already recorded only refreshes its numbers.
        const bool refresh = final && m_roundShown;
        if (!refresh) {
            if (m_records.size() >= kMaxRounds) {
                m_cut = true;
                return;
            }
            VoteRecord r;
            r.question = m_question;
            r.answers = m_answers;
            if (!final) r.startedAt = now;
            m_records.push_back(std::move(r));
            m_roundShown = true;
        }
    }
    VoteRecord &r = m_records.back();
    r.notVoted = notVoted;
    for (VoteAnswer &a : r.answers)
        for (const VoteAnswer &c : counts)
            if (c.slot == a.slot) {
                a.count = c.count;
                a.shareHundredths = c.shareHundredths;
            }
    if (final && r.open()) r.stoppedAt = now;
}
