/*
 * Builds conference-view messages by appending fields to a MessageBody that starts from the
 * command. The first add lands on field 3, so the order of the calls is the wire layout: inserting
 * or dropping one shifts what follows to other field numbers. Whether a text goes through add or
 * addWide must agree with how the decoder reads that field.
 */
#include "ConfViewEncoders.h"

#include "wire/Commands.h"

namespace Wire {

namespace {
// The view points at a string literal, which lives as long as the program, so returning it is
// sound.
QByteArrayView flag(bool on)
{
    return on ? "1" : "0";
}
} // namespace

MessageBody confViewKey(const QString &confId)
{
    return MessageBody(Command::ConfViewKey).add(confId);
}

MessageBody conferenceAttributes(const ConferenceSummary &c)
{
    return MessageBody(Command::ConferenceAttributes)
        .add(1)
        .addWide(c.name)
        .add(c.id)
        .add(c.key)
        .add(c.groupKey)
        .add(c.startTime)
        .add(c.present)
        .add(flag(c.allListen))
        .add(flag(c.locked))
        .add(c.size);
}

MessageBody participantAdded(const QString &id, const QString &name)
{
    return MessageBody(Command::ParticipantAdded).add(id).addWide(name);
}

MessageBody participantRemoved(const QString &id)
{
    return MessageBody(Command::ParticipantRemoved).add(id);
}

// The form goes in field 4, after the id, unlike the conference attributes, whose form is field 3.
// decodeParticipantAttributes takes "1" there as details and anything else as state.
MessageBody participantDetails(const PartyDetailsOut &p)
{
    return MessageBody(Command::ParticipantAttributes)
        .add(p.id)
        .add(1)
        .add(1) // initialized
        .addWide(p.name)
        .addWide(p.phone)
        .add(p.operatorId)
        .addWide(p.userDefined)
        .add(p.pin)
        .add(p.dnis)
        .add(p.ani)
        .add(p.billingField)
        .add(p.billingType)
        .add(p.role)
        .add(flag(p.hostControl));
}

MessageBody participantState(const PartyStateOut &p)
{
    return MessageBody(Command::ParticipantAttributes)
        .add(p.id)
        .add(2)
        .add(p.location)
        .add(p.connectState)
        .add(p.disconnectReason)
        .add(flag(p.helpRequested))
        .addWide(p.note2)
        .addWide(p.note3)
        .addWide(p.note4)
        .add(flag(p.vetted))
        .add(p.dataConfId);
}

MessageBody participantDigits(const QString &id, const QString &digits)
{
    return MessageBody(Command::ParticipantDigits).add(id).add(digits);
}

MessageBody participantVetAlert(const QString &id)
{
    return MessageBody(Command::ParticipantVetAlert).add(id);
}

// An empty list gives a message with no pairs, which TalkerPairs counts as (3 - 3) / 2 = 0.
MessageBody talkers(const QList<QPair<QString, bool>> &pairs)
{
    MessageBody m(Command::Talkers);
    for (const auto &pair : pairs)
        m.add(pair.first).add(flag(pair.second));
    return m;
}

MessageBody operatorList(const QList<OperatorEntry> &operators)
{
    MessageBody m(Command::OperatorList);
    // Page 1 of 1, then the count; operator k follows from field 6 + 3 * k.
    m.add(1).add(1).add(qint64(operators.size()));
    for (const OperatorEntry &op : operators)
        m.add(op.id).addWide(op.name).add(op.location);
    return m;
}

MessageBody operatorAdded(const OperatorEntry &op)
{
    return MessageBody(Command::OperatorAdded).add(op.id).add(op.name).add(op.location);
}

MessageBody operatorRemoved(const QString &operId)
{
    return MessageBody(Command::OperatorRemoved).add(operId);
}

// The waiting ids are written in either form, but decodeQuestionQueue reads them only in form 2.
MessageBody questionQueue(bool open, const QString &floor, const QStringList &waiting)
{
    MessageBody m(Command::QuestionQueue);
    m.add(open ? 2 : 1).add(floor).add(qint64(waiting.size()));
    for (const QString &id : waiting)
        m.add(id);
    return m;
}

// A slot is known only by its position, so an unused one still takes a field. With the answers
// "A", "", "C", the third lands in field 7 and is read back as slot 3.
MessageBody voteConfiguration(const QString &question, const QStringList &slotAnswers)
{
    MessageBody m(Command::VoteState);
    m.add(1).add(question);
    for (const QString &answer : slotAnswers)
        m.add(answer);
    return m;
}

MessageBody voteCounts(bool complete, qsizetype notVoted, const QList<std::optional<int>> &slotCounts)
{
    MessageBody m(Command::VoteState);
    m.add(2).add(flag(complete)).add(qint64(notVoted));
    for (const std::optional<int> &count : slotCounts) {
        // A slot without a value becomes a blank field, which the decoder skips, while a count of
        // 0 is sent as a number and kept.
        if (count)
            m.add(*count);
        else
            m.add(QByteArrayView());
    }
    return m;
}

} // namespace Wire
