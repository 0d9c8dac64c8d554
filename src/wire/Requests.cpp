/*
 * Builds the console's requests; the functions fix each command's argument order and send nothing.
 * The returned Request carries its text and any fault its arg() and wide() calls noted, which has
 * to be looked at before sending. Commands for a list of parties are made in two steps: a head
 * ending in the count, then the ids added by withIds().
 */
#include "Requests.h"

#include "wire/Commands.h"

namespace Wire::Requests {

namespace {
// Works on its own copy of the head, so fields and any fault noted so far are kept. A bad id is
// named by its place among all fields: in moveParties() the second id is value 5, after location,
// "1", the count and the first id.
Request withIds(Request head, const QStringList &partyIds)
{
    for (const QString &id : partyIds)
        head.arg(id);
    return head;
}
} // namespace

Request loginBridgeView()
{
    // arg() returns a reference to the temporary Request; returning by value copies it out before
    // the temporary ends.
    return Request(Command::Login).arg(Family::BridgeView);
}

Request loginControl(const QString &bridgeId)
{
    return Request(Command::Login).arg(Family::Control).arg(bridgeId);
}

Request loginControl(const QString &bridgeId, const QString &confId)
{
    return loginControl(bridgeId).arg(confId);
}

Request loginConfView(const QString &bridgeId, const QString &confId)
{
    return Request(Command::Login).arg(Family::ConfView).arg(bridgeId).arg(confId);
}

Request talkerUpdates(bool on)
{
    return Request(Command::AlterSubscription).arg("TalkerUpdatesEnabled").arg(on ? "1" : "0");
}

Request activateConference(const QString &bridgeId, const QString &passcode)
{
    return Request(Command::ActivateConference).arg(bridgeId).arg(passcode).arg("1");
}

Request associateOperator(const QString &confId)
{
    return Request(Command::AssociateOperator).arg(confId);
}

Request endConference(const QString &confId)
{
    return Request(Command::EndConference).arg(confId).arg("1");
}

Request muteConference(bool muted)
{
    return Request(Command::MuteConference).arg(muted ? "1" : "0");
}

Request dialParty(const QString &partyId)
{
    return Request(Command::DialParty).arg(partyId);
}

Request dialAll()
{
    return Request(Command::DialAll);
}

// n must equal the number of ids the caller adds afterwards; nothing here checks it.
Request dialPartiesHead(qsizetype n)
{
    return Request(Command::DialAll).arg(QByteArray::number(n));
}

Request dialParties(const QStringList &partyIds)
{
    // An empty list gives a count of 0, which is not the text dialAll() makes: that has no fields.
    return withIds(dialPartiesHead(partyIds.size()), partyIds);
}

Request hangUpParty(const QString &partyId)
{
    return Request(Command::HangUpParty).arg(partyId).arg("1");
}

Request movePartiesHead(QByteArrayView location, qsizetype n)
{
    return Request(Command::MoveParties).arg(location).arg("1").arg(QByteArray::number(n));
}

Request moveParties(QByteArrayView location, const QStringList &partyIds)
{
    return withIds(movePartiesHead(location, partyIds.size()), partyIds);
}

Request setPartyModeHead(const QString &mode, const QString &announce, qsizetype n)
{
    return Request(Command::SetPartyMode).arg(mode).arg(announce).arg(QByteArray::number(n));
}

Request setPartyMode(const QString &mode, const QString &announce, const QStringList &partyIds)
{
    return withIds(setPartyModeHead(mode, announce, partyIds.size()), partyIds);
}

// The value goes in the wide-text form and so may hold "~"; partyId and attribute are plain
// fields, where one sets the fault.
Request alterParty(const QString &partyId, QByteArrayView attribute, const QString &value)
{
    return Request(Command::AlterParty).arg(partyId).arg(attribute).wide(value);
}

Request createParty(const QString &confId, const NewPartyTexts &p)
{
    // The three empty fields hold their places: without them company would no longer be the eighth
    // field, nor the notes the ninth to eleventh.
    return Request(Command::CreateParty)
        .arg(confId)
        .wide(p.name)
        .wide(p.phone)
        .arg(p.host ? "1" : "0")
        .arg("")
        .arg("")
        .arg("")
        .wide(p.company)
        .wide(p.note1)
        .wide(p.note2)
        .wide(p.note3);
}

Request createOperatorLine(const QString &confId, const QString &lineName, const QString &phone)
{
    // The same eleven places as in createParty(): the host place holds 1, the fifth 0, and OP
    // stands where note3 would.
    return Request(Command::CreateParty)
        .arg(confId)
        .wide(lineName)
        .wide(phone)
        .arg("1")
        .arg("0")
        .arg("")
        .arg("")
        .arg("")
        .arg("")
        .arg("")
        .wide(QStringLiteral("OP"));
}

Request operatorTalkEnd()
{
    return Request(Command::OperatorTalkEnd);
}

Request operatorAttach(const QString &partyId)
{
    return Request(Command::OperatorAttach).arg(partyId).arg("0");
}

Request questionsAcquire()
{
    return Request(Command::QuestionsAcquire);
}

Request questionsStart()
{
    return Request(Command::QuestionsStart);
}

Request questionsPromote(const QString &partyId)
{
    return Request(Command::QuestionsPromote).arg(partyId);
}

Request questionsRemove(const QString &partyId)
{
    return Request(Command::QuestionsRemove).arg(partyId);
}

Request questionsStop()
{
    return Request(Command::QuestionsStop);
}

Request questionsRelease()
{
    return Request(Command::QuestionsRelease);
}

Request voteAcquire()
{
    return Request(Command::VoteAcquire);
}

Request voteConfigure(const QString &question, const QStringList &answers)
{
    Request config(Command::VoteConfigure);
    // The count goes ahead of the answers. Question and answers are plain fields, so a "~" or
    // control character in one of them sets the fault for the whole request.
    config.arg(question).arg(int(answers.size()));
    for (const QString &a : answers)
        config.arg(a);
    return config;
}

Request voteStart()
{
    return Request(Command::VoteStart);
}

Request voteStop()
{
    return Request(Command::VoteStop);
}

Request voteRelease()
{
    return Request(Command::VoteRelease);
}

} // namespace Wire::Requests
