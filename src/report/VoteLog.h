#pragma once
// Every vote of the meeting: the question and its answers as configured, when
// ballots started and stopped being taken, and the counts the bridge last reported.
// A round is its question and answers and the start the console saw: the bridge
// telling the same configuration or final count again (a rebuilt view after a
// reconnection) never opens another. A count message that is not final after a
// final one (or before any) is a new round: a vote taken again gets a record of
// its own. A round first seen already finished has no start the console could see.
#include <QDateTime>
#include <QString>
#include <vector>

struct VoteAnswer
{
    int slot = 0;
    QString text;
    int count = 0;
    qint64 shareHundredths = 0; // of all counted votes, rounded as the results block rounds
};

struct VoteRecord
{
    QString question;
    std::vector<VoteAnswer> answers;
    int notVoted = -1; // -1: the bridge never said
    QDateTime startedAt; // invalid: the round was first seen finished
    QDateTime stoppedAt; // invalid: still taking ballots, or first seen finished
    bool finished = false;
    bool open() const { return !finished; }
};

class VoteLog
{
public:
    // A configuration message: the question and answers of the next round.
    void configured(const QString &question, const std::vector<VoteAnswer> &answers, const QDateTime &now);
    // A count message: final or not, the voters not heard from and each answer's count.
    void counted(bool final, int notVoted, const std::vector<VoteAnswer> &counts, const QDateTime &now);

    const std::vector<VoteRecord> &records() const { return m_records; }
    // Rounds beyond this many (a bridge flipping a vote on and off) are not recorded;
    // the report says so.
    static constexpr size_t kMaxRounds = 500;
    bool cut() const { return m_cut; }

private:
    static bool sameQuestion(const VoteRecord &r, const QString &question,
                             const std::vector<VoteAnswer> &answers);

    std::vector<VoteRecord> m_records;
    QString m_question;
    std::vector<VoteAnswer> m_answers;
    bool m_cut = false;
    bool m_roundShown = false; // the last record is the configured round's (counts already seen)
};
