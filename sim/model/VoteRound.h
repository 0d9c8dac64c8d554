#pragma once
// The vote of one conference as the bridge keeps it: the question and its answers,
// whether ballots are taken, the counts so far and who has not voted yet.
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

namespace sim {

struct VoteRound
{
    static constexpr int kMaxAnswers = 9;

    bool acquired = false;   // a console has taken charge of the vote
    bool configured = false;
    QString question;
    QStringList answers;     // answer k is slot k + 1; at most kMaxAnswers
    bool running = false;    // ballots are taken
    bool complete = false;   // everyone voted, or the vote was stopped
    std::array<int, kMaxAnswers> counts{};
    QSet<QString> pending;   // entitled to vote and not voted yet

    bool takes(int answer) const { return answer >= 1 && answer <= answers.size() && !answers[answer - 1].isEmpty(); }
};

} // namespace sim
