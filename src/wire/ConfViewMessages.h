#pragma once
// The conference-view channel's messages as the console reads them: one decoder per
// message, each reading its fields in the order they are checked, so a malformed
// message is refused with the error that names its first bad field. Texts of the
// hot messages stay views into the envelope: decoding them allocates nothing.
#include "base/TextUtil.h"
#include "wire/Decoded.h"
#include "wire/FieldList.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace Wire {

// Conference attributes: only form 1 names the conference (4 name, 8 start, 12 size).
struct ConferenceAttributes
{
    int form = 0;
    QString name;
    QString size;
    // When the bridge started the conference ("yyyyMMddHHmmss", the bridge's local
    // time, read in this machine's zone); invalid when missing or not such a time,
    // which leaves the rest of the message as good as it was.
    QDateTime startedAt;
};
Decoded<ConferenceAttributes> decodeConferenceAttributes(const FieldList &f);

// One page of the participant list: 3 page, 4 page count, 5 entry count, then id and
// name per entry. The count never sizes anything: entries stop at the first missing
// or malformed field, and those read before it are kept.
struct ParticipantListPage
{
    bool headerRead = false; // page and page count are numbers
    int page = 0;
    int pageCount = 0;
    int count = 0; // as given; 0 when it is not a number
    QStringList ids;
    QStringList names;
};
Decoded<ParticipantListPage> decodeParticipantListPage(const FieldList &f);

struct ParticipantJoined
{
    QString id;
    QString name;
};
Decoded<ParticipantJoined> decodeParticipantJoined(const FieldList &f);

// The participant a removal or a vetting alert is about (field 3).
Decoded<QString> decodeParticipantId(const FieldList &f);

struct ParticipantDigits
{
    QString id;
    QString digits;
};
Decoded<ParticipantDigits> decodeParticipantDigits(const FieldList &f);

// Participant attributes, form 1 (details) or any other form (state). The fields every
// such message needs (id, form, and the codes checked before the participant is looked
// up) decide the error; the others are read only for a participant the console lists,
// so their absence is kept apart in rowFieldsMissing. The message of every participant
// update: its fields are read (trimmed, still views into the envelope) when asked for,
// a missing one as empty, and the list they come from must outlive this.
class ParticipantAttributes
{
public:
    ParticipantAttributes() = default;
    explicit ParticipantAttributes(const FieldList &f) : m_fields(&f) {}

    QByteArrayView id;
    bool details = false;
    std::optional<ConsoleError> rowFieldsMissing;

    // Details.
    QByteArrayView initialized() const { return field(5); }
    QByteArrayView name() const { return field(6); } // wide text, as are phone and userDefined
    QByteArrayView phone() const { return field(7); }
    QByteArrayView operatorId() const { return field(8); }
    QByteArrayView userDefined() const { return field(9); }
    QByteArrayView pin() const { return field(10); }
    QByteArrayView dnis() const { return field(11); }
    QByteArrayView ani() const { return field(12); }
    QByteArrayView billingField() const { return field(13); }
    QByteArrayView billingType() const { return field(14); }
    QByteArrayView moderator() const { return field(15); }
    QByteArrayView hostControl() const { return field(16); }
    // State.
    QByteArrayView location() const { return field(5); }
    QByteArrayView connectState() const { return field(6); }
    QByteArrayView disconnectReason() const { return field(7); }
    QByteArrayView helpRequested() const { return field(8); }
    QByteArrayView note2() const { return field(9); } // wide texts, as are note3 and note4
    QByteArrayView note3() const { return field(10); }
    QByteArrayView note4() const { return field(11); }
    QByteArrayView vetted() const { return field(12); }
    QByteArrayView dataConfId() const { return field(13); }

private:
    QByteArrayView field(qsizetype index) const
    {
        return m_fields && m_fields->has(index) ? TextUtil::trimmed(m_fields->at(index)) : QByteArrayView();
    }
    const FieldList *m_fields = nullptr;
};
Decoded<ParticipantAttributes> decodeParticipantAttributes(const FieldList &f);

// Talker pairs (id, state) from field 3; an unpaired last field is no pair. A view:
// the list is walked where it arrived.
class TalkerPairs
{
public:
    explicit TalkerPairs(const FieldList &f) : m_fields(f) {}
    qsizetype size() const { return (m_fields.count() - 3) / 2; }
    QByteArrayView id(qsizetype k) const { return m_fields.trimmedRaw(3 + 2 * k); }
    QByteArrayView state(qsizetype k) const { return m_fields.trimmedRaw(4 + 2 * k); }

private:
    const FieldList &m_fields;
};

// Operators: 3 page and 4 page count (numbers), 5 count, then id, wide name and
// location per operator. The location is shown nowhere, but a record that cannot
// reach it is refused; records read before the error are kept.
struct OperatorEntry
{
    QString id;
    QString name;
    QString location;
};
struct OperatorListPage
{
    int page = 0;
    int pageCount = 0;
    QList<OperatorEntry> entries;
};
Decoded<OperatorListPage> decodeOperatorList(const FieldList &f);
// A single operator: 3 id, 4 name as plain text, 5 location (required, unused).
Decoded<OperatorEntry> decodeOperatorAdded(const FieldList &f);

// The question queue: 3 form (a number); form 2 carries 5 the count and the queued
// ids from field 6 (untrimmed CP949), any other form empties the queue. The count is
// the bridge's word only: ids stop at the first missing field, those read before it kept.
struct QuestionQueueState
{
    bool formRead = false;
    int form = 0;
    QStringList ids;
};
Decoded<QuestionQueueState> decodeQuestionQueue(const FieldList &f);

// The vote state: 3 form (a number). Form 1 sets the vote up: 4 the question (blank
// when no vote runs) and one answer per slot from field 5. Any other form reports
// counts: 4 "1" when the vote is over, 5 the voters who have not voted, one count per
// slot from field 6. Slots past the message's end, or past maxSlots, are blank.
struct VoteSlotCount
{
    int slot = 0;
    int count = 0;
    std::optional<ConsoleError> error; // the slot's count is not a number
};
struct VoteState
{
    int form = 0;
    QString question;                   // form 1, untrimmed
    QList<std::pair<int, QString>> answers; // form 1: slot and untrimmed text, blank slots left out
    bool over = false;
    QString notVotedText;               // trimmed, as the bridge wrote it
    std::optional<int> notVoted;        // when that text is a number
    QList<VoteSlotCount> counts;        // blank slots left out
};
Decoded<VoteState> decodeVoteState(const FieldList &f, int maxSlots);

} // namespace Wire
