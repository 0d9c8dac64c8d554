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
    // The last round's question and answers again: the bridge telling its vote once
    // more (a rebuilt view after a reconnection). The count that follows tells that
    // round going on, its final count again, or the same vote taken anew.
    if (!m_records.empty() && sameQuestion(m_records.back(), question, answers)) {
        m_question = question;
        m_answers = m_records.back().answers;
        for (VoteAnswer &a : m_answers)
            a.count = 0, a.shareHundredths = 0; // a round taken anew starts from nothing
        m_roundShown = true;
        return;
    }
    // A new question ends whatever round was still taking ballots.
    if (!m_records.empty() && m_records.back().open()) {
        m_records.back().stoppedAt = now;
        m_records.back().finished = true;
    }
    m_question = question;
    m_answers = answers;
    for (VoteAnswer &a : m_answers)
        a.count = 0;
    m_roundShown = false;
}

void VoteLog::counted(bool final, int notVoted, const std::vector<VoteAnswer> &counts, const QDateTime &now)
{
    if (m_question.isEmpty() && m_answers.empty()) return; // counts of no configured vote
    // Ballots taken after the round's final count: the vote is taken again.
    const bool newRound = !m_roundShown || (m_records.back().finished && !final);
    if (newRound) {
        if (m_records.size() >= kMaxRounds) {
            m_cut = true;
            return;
        }
        VoteRecord r;
        r.question = m_question;
        r.answers = m_answers;
        // First seen finished (a console opened, or back, after it ended): when it
        // started and stopped the console never saw.
        if (final)
            r.finished = true;
        else
            r.startedAt = now;
        m_records.push_back(std::move(r));
        m_roundShown = true;
    }
    VoteRecord &r = m_records.back();
    r.notVoted = notVoted;
    for (VoteAnswer &a : r.answers)
        for (const VoteAnswer &c : counts)
            if (c.slot == a.slot) {
                a.count = c.count;
                a.shareHundredths = c.shareHundredths;
            }
    if (final && !r.finished) {
        r.stoppedAt = now;
        r.finished = true;
    }
}
