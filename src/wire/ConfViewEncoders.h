#pragma once
// The conference-view channel's messages as the bridge writes them, one encoder per
// message; the participant-list page has its own writer (ParticipantListPage.h).
// Field numbers count from the key (0), the sequence number (1) and the command (2).
#include "wire/ConfViewMessages.h"
#include "wire/MessageBody.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace Wire {

MessageBody confViewKey(const QString &confId);

// Form 1: 4 name (wide), 5 id, 6 key, 7 group key, 8 start time, 9 participants
// present, 10 conference-wide listen mode, 11 locked, 12 size.
struct ConferenceSummary
{
    QString name, id, key, groupKey, startTime;
    int present = 0;
    bool allListen = false, locked = false;
    int size = 0;
};
MessageBody conferenceAttributes(const ConferenceSummary &c);

MessageBody participantAdded(const QString &id, const QString &name);
MessageBody participantRemoved(const QString &id);

// Participant attributes, form 1: 5 initialized, 6 name, 7 phone (wide), 8 operator,
// 9 user-defined text (wide), 10 PIN, 11 DNIS, 12 ANI, 13 billing field, 14 billing
// type, 15 role, 16 host control.
struct PartyDetailsOut
{
    QString id, name, phone, operatorId, userDefined, pin, dnis, ani, billingField, billingType;
    int role = 0;
    bool hostControl = false;
};
MessageBody participantDetails(const PartyDetailsOut &p);

// Form 2: 5 location, 6 line state, 7 disconnect reason, 8 help requested, 9 to 11
// the user-defined texts 2 to 4 (wide), 12 vetted, 13 data conference.
struct PartyStateOut
{
    QString id, location;
    int connectState = 0;
    QString disconnectReason;
    bool helpRequested = false;
    QString note2, note3, note4;
    bool vetted = false;
    QString dataConfId;
};
MessageBody participantState(const PartyStateOut &p);

MessageBody participantDigits(const QString &id, const QString &digits);
MessageBody participantVetAlert(const QString &id);
// Id and "1" (talking) or "0" per participant whose talking changed.
MessageBody talkers(const QList<QPair<QString, bool>> &pairs);

// One page of all operators: id, wide name and location each.
MessageBody operatorList(const QList<OperatorEntry> &operators);
// Unlike the list, the single announcement carries the name as plain text.
MessageBody operatorAdded(const OperatorEntry &op);
MessageBody operatorRemoved(const QString &operId);

// Form 2 while a question period is open, 1 otherwise; 4 who was last given the
// floor, 5 the count, then the waiting ids in queue order.
MessageBody questionQueue(bool open, const QString &floor, const QStringList &waiting);
// Form 1: 4 the question, then the answers of the slots (blank when unused); plain text.
MessageBody voteConfiguration(const QString &question, const QStringList &slotAnswers);
// Form 2: 4 "1" once the vote is complete, 5 how many have not voted yet, then the
// count of each slot (blank when the slot is unused).
MessageBody voteCounts(bool complete, qsizetype notVoted, const QList<std::optional<int>> &slotCounts);

} // namespace Wire
