/*
 * Builds the conference-view messages from the model's conferences, participants, question queues
 * and votes. Each function copies what it needs into a plain wire structure or list and lets an
 * encoder write the body, so the wire layer never sees the model's types. Nothing is kept between
 * calls and the model is only read, so a message shows the state at the moment it is built. A
 * change made afterwards needs a new message.
 */
#include "protocol/AcvMessages.h"

#include "base/Cp949.h"
#include "wire/ConfViewEncoders.h"
#include "wire/ParticipantListPage.h"
#include "wire/WideText.h"

#include <vector>

namespace sim {

namespace AcvMessages {

namespace {
Wire::OperatorEntry onWire(const OperatorEntry &op)
{
    return {op.id, op.name, op.location};
}
} // namespace

Message sa(const QString &confId)
{
    return Wire::confViewKey(confId);
}

Message attributes(const Conference &conf, const QString &startTime)
{
    Wire::ConferenceSummary c;
    // The present count is taken from the roster on each call, by connect state, so it can be
    // lower than the number of entries the participant pages list.
    for (qsizetype i = 0; i < conf.count(); ++i)
        if (conf.at(i).connectState() >= 2) ++c.present;
    c.name = conf.name();
    c.id = conf.id();
    c.key = conf.key();
    c.groupKey = conf.groupKey;
    c.startTime = startTime;
    c.allListen = conf.allListen;
    c.size = conf.size;
    return Wire::conferenceAttributes(c);
}

// Rounds the page count up and lets the last page carry the remainder: 120 participants at 50 a
// page give (120 + 49) / 50 = 3 pages of 50, 50 and 20. The pages come back in order and are
// numbered from 1.
QList<Message> participantPages(const Conference &conf, int perPage)
{
    // A page size of zero or less becomes 1, which keeps the division below valid.
    perPage = std::max(perPage, 1);
    const qsizetype total = conf.count();
    // The lower bound of 1 makes an empty roster yield one page; the loop then runs once with n =
    // 0 and writes no entries.
    const qsizetype pages = std::max<qsizetype>(1, (total + perPage - 1) / perPage);
    QList<Message> out;
    out.reserve(pages);
    for (qsizetype page = 0; page < pages; ++page) {
        const qsizetype first = page * perPage;
        const qsizetype n = std::min<qsizetype>(perPage, total - first);
        std::vector<QByteArray> ids, names; // kept while the page is written
        std::vector<Wire::ListedParty> entries;
        ids.reserve(size_t(n));
        names.reserve(size_t(n));
        entries.reserve(size_t(n));
        for (qsizetype i = first; i < first + n; ++i) {
            ids.push_back(Cp949::encode(conf.at(i).id));
            names.push_back(WideText::encode(conf.at(i).name));
            entries.push_back({ids.back(), names.back()});
        }
        out.append(Message(Wire::participantListPage(page + 1, pages, entries)));
    }
    return out;
}

Message added(const Participant &p)
{
    return Wire::participantAdded(p.id, p.name);
}

Message removed(const QString &partyId)
{
    return Wire::participantRemoved(partyId);
}

Message details(const Participant &p)
{
    Wire::PartyDetailsOut d;
    d.id = p.id;
    d.name = p.name;
    d.phone = p.phone;
    d.operatorId = p.operatorId;
    d.userDefined = p.company;
    d.pin = p.pin;
    d.dnis = p.dnis;
    d.ani = p.ani;
    d.billingField = p.billingField;
    d.billingType = p.billingType;
    d.role = p.role;
    d.hostControl = p.hostControl;
    return Wire::participantDetails(d);
}

Message state(const Participant &p)
{
    Wire::PartyStateOut s;
    s.id = p.id;
    s.location = p.reportedLocation();
    s.connectState = p.connectState();
    s.disconnectReason = p.disconnectReason;
    s.helpRequested = p.helpRequested;
    // The wire numbers the user-defined texts from the company, which is the first and travels
    // with the details. The model's notes 1 to 3 are therefore the wire's 2 to 4, the same shift
    // the edit request applies to PartyUserDefined2 to 4.
    s.note2 = p.note1;
    s.note3 = p.note2;
    s.note4 = p.note3;
    s.vetted = p.vetted;
    s.dataConfId = p.dataConfId;
    return Wire::participantState(s);
}

Message keys(const QString &partyId, const QString &digits)
{
    return Wire::participantDigits(partyId, digits);
}

Message vetAlert(const QString &partyId)
{
    return Wire::participantVetAlert(partyId);
}

Message talkers(const TalkerPairs &pairs)
{
    return Wire::talkers(pairs);
}

Message operatorList(const QList<OperatorEntry> &operators)
{
    QList<Wire::OperatorEntry> entries;
    entries.reserve(operators.size());
    for (const OperatorEntry &op : operators)
        entries << onWire(op);
    return Wire::operatorList(entries);
}

Message operatorAdded(const OperatorEntry &op)
{
    return Wire::operatorAdded(onWire(op));
}

Message operatorRemoved(const QString &operId)
{
    return Wire::operatorRemoved(operId);
}

Message questionQueue(const QuestionQueue &queue)
{
    return Wire::questionQueue(queue.open, queue.floor, queue.waiting);
}

Message voteConfiguration(const VoteRound &vote)
{
    QStringList slotAnswers;
    // All nine slots are filled whatever the number of answers, because value() gives an empty
    // string past the end of the list. With three answers, slots 4 to 9 are blank.
    for (int slot = 1; slot <= VoteRound::kMaxAnswers; ++slot)
        slotAnswers << vote.answers.value(slot - 1);
    return Wire::voteConfiguration(vote.question, slotAnswers);
}

Message voteCounts(const VoteRound &vote)
{
    QList<std::optional<int>> slotCounts;
    // A slot without an answer gets no value, while an answer nobody chose gets 0, so the two stay
    // distinct. With the answers "Yes", "" and "No", slots 1 and 3 carry counts and slot 2 is
    // blank.
    for (int slot = 1; slot <= VoteRound::kMaxAnswers; ++slot)
        slotCounts << (vote.takes(slot) ? std::optional<int>(vote.counts[size_t(slot - 1)]) : std::nullopt);
    return Wire::voteCounts(vote.complete, vote.pending.size(), slotCounts);
}

} // namespace AcvMessages

} // namespace sim
