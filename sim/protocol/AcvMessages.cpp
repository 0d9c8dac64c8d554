#include "protocol/AcvMessages.h"

#include "wire/Commands.h"

namespace sim {

namespace AcvMessages {

static QByteArrayView flag(bool on)
{
    return on ? "1" : "0";
}

Message sa(const QString &confId)
{
    return Message(Wire::Command::ConfViewKey).add(confId);
}

Message attributes(const Conference &conf, const QString &startTime)
{
    int present = 0;
    for (qsizetype i = 0; i < conf.count(); ++i)
        if (conf.at(i).connectState() >= 2) ++present;
    return Message(Wire::Command::ConferenceAttributes)
        .add(1)
        .addWide(conf.name())
        .add(conf.id())
        .add(conf.key())
        .add(conf.groupKey)
        .add(startTime)
        .add(present)
        .add(flag(conf.allListen))
        .add(flag(false))
        .add(conf.size);
}

QList<Message> participantPages(const Conference &conf, int perPage)
{
    perPage = std::max(perPage, 1);
    const qsizetype total = conf.count();
    const qsizetype pages = std::max<qsizetype>(1, (total + perPage - 1) / perPage);
    QList<Message> out;
    out.reserve(pages);
    for (qsizetype page = 0; page < pages; ++page) {
        const qsizetype first = page * perPage;
        const qsizetype n = std::min<qsizetype>(perPage, total - first);
        Message m(Wire::Command::ParticipantList);
        m.add(page + 1).add(pages).add(n);
        for (qsizetype i = first; i < first + n; ++i) m.add(conf.at(i).id).addWide(conf.at(i).name);
        out.append(m);
    }
    return out;
}

Message added(const Participant &p)
{
    return Message(Wire::Command::ParticipantAdded).add(p.id).addWide(p.name);
}

Message removed(const QString &partyId)
{
    return Message(Wire::Command::ParticipantRemoved).add(partyId);
}

Message details(const Participant &p)
{
    return Message(Wire::Command::ParticipantAttributes)
        .add(p.id)
        .add(1)
        .add(1) // initialized
        .addWide(p.name)
        .addWide(p.phone)
        .add(p.operatorId)
        .addWide(p.company)
        .add(p.pin)
        .add(p.dnis)
        .add(p.ani)
        .add(p.billingField)
        .add(p.billingType)
        .add(p.role)
        .add(flag(p.hostControl));
}

Message state(const Participant &p)
{
    return Message(Wire::Command::ParticipantAttributes)
        .add(p.id)
        .add(2)
        .add(p.reportedLocation())
        .add(p.connectState())
        .add(p.disconnectReason)
        .add(flag(p.helpRequested))
        .addWide(p.note1)
        .addWide(p.note2)
        .addWide(p.note3)
        .add(flag(p.vetted))
        .add(p.dataConfId);
}

Message keys(const QString &partyId, const QString &digits)
{
    return Message(Wire::Command::ParticipantDigits).add(partyId).add(digits);
}

Message vetAlert(const QString &partyId)
{
    return Message(Wire::Command::ParticipantVetAlert).add(partyId);
}

Message talkers(const TalkerPairs &pairs)
{
    Message m(Wire::Command::Talkers);
    for (const auto &pair : pairs) m.add(pair.first).add(flag(pair.second));
    return m;
}

Message operatorList(const QList<OperatorEntry> &operators)
{
    Message m(Wire::Command::OperatorList);
    m.add(1).add(1).add(qint64(operators.size()));
    for (const OperatorEntry &op : operators) m.add(op.id).addWide(op.name).add(op.location);
    return m;
}

Message operatorAdded(const OperatorEntry &op)
{
    // Unlike the list, the single announcement carries the name as plain text.
    return Message(Wire::Command::OperatorAdded).add(op.id).add(op.name).add(op.location);
}

Message operatorRemoved(const QString &operId)
{
    return Message(Wire::Command::OperatorRemoved).add(operId);
}

Message questionQueue(const QuestionQueue &queue)
{
    Message m(Wire::Command::QuestionQueue);
    m.add(queue.open ? 2 : 1).add(queue.floor).add(qint64(queue.waiting.size()));
    for (const QString &id : queue.waiting) m.add(id);
    return m;
}

Message voteConfiguration(const VoteRound &vote)
{
    Message m(Wire::Command::VoteState);
    m.add(1).add(vote.question);
    for (int slot = 1; slot <= VoteRound::kMaxAnswers; ++slot) m.add(vote.answers.value(slot - 1));
    return m;
}

Message voteCounts(const VoteRound &vote)
{
    Message m(Wire::Command::VoteState);
    m.add(2).add(flag(vote.complete)).add(qint64(vote.pending.size()));
    for (int slot = 1; slot <= VoteRound::kMaxAnswers; ++slot) {
        if (vote.takes(slot))
            m.add(vote.counts[size_t(slot - 1)]);
        else
            m.add(QByteArrayView());
    }
    return m;
}

} // namespace AcvMessages

} // namespace sim
