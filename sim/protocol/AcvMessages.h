#pragma once
// Messages of the conference-view channel: one conference, its roster and every
// change to it.
#include "model/Bridge.h"
#include "protocol/Message.h"

#include <QList>

namespace sim {

namespace AcvMessages {

Message sa(const QString &confId);
// Form 1: 4 name (wide), 5 id, 6 key, 7 group key, 8 start time, 9 participants
// present, 10 conference-wide listen mode, 11 locked, 12 size.
Message attributes(const Conference &conf, const QString &startTime);
// Field 3 the page number, 4 the number of pages, 5 the count, then id and wide name
// per participant. An empty roster still gives page 1 with count 0.
QList<Message> participantPages(const Conference &conf, int perPage = 50);
Message added(const Participant &p);
Message removed(const QString &partyId);
Message details(const Participant &p); // participant attributes, form 1
Message state(const Participant &p);   // participant attributes, form 2
Message keys(const QString &partyId, const QString &digits);
Message vetAlert(const QString &partyId);
Message talkers(const TalkerPairs &pairs);
Message operatorList(const QList<OperatorEntry> &operators);
Message operatorAdded(const OperatorEntry &op);
Message operatorRemoved(const QString &operId);
// Form 2 while a question period is open, 1 otherwise; 4 who was last given the
// floor, 5 the count, then the waiting ids in queue order.
Message questionQueue(const QuestionQueue &queue);
// Form 1: 4 the question, 5 to 13 the answers of slots 1 to 9 (blank when unused);
// plain text, not wide.
Message voteConfiguration(const VoteRound &vote);
// Form 2: 4 "1" once the vote is complete, 5 how many have not voted yet, 6 to 14
// the counts of slots 1 to 9 (blank when unused).
Message voteCounts(const VoteRound &vote);

} // namespace AcvMessages

} // namespace sim
