#pragma once
// One participant as the server reports it (a row of the participant table). Texts are
// stored cut to their byte widths in the console's code page, packed in one block;
// every reader gives a view into it, valid until the table next writes the row.
#include "monitor/PackedTexts.h"
#include "monitor/PartyTexts.h"

#include <QStringView>
#include <span>

struct RowBlock;

struct PartyRow
{
public:
    PartyRow() = default;
    // A new row carries no talker mark whatever its texts say: only a talker message
    // makes one.
    explicit PartyRow(const PartyTexts &texts) : m_texts(texts), chk(texts.chk) {}
    explicit PartyRow(std::span<const PackedTexts::Change> texts) : m_texts(texts) {}

    QStringView text(PartyField field) const
    {
        // The talker mark is the table's talker list shown: the flag, not a stored text,
        // so the marks that come and go many times a second write nothing.
        if (field == PartyField::ynTalk) return talking ? QStringView(u"*") : QStringView();
        return m_texts.text(field);
    }
    void prefetchTexts() const { m_texts.prefetch(); }

    QStringView partyId() const { return text(PartyField::PartyId); }
    QStringView initialized() const { return text(PartyField::Initialized); }
    QStringView partyName() const { return text(PartyField::PartyName); }
    QStringView phone() const { return text(PartyField::Phone); }
    QStringView operatorId() const { return text(PartyField::OperatorId); }
    QStringView userDefined() const { return text(PartyField::UserDefined); }
    QStringView userDefined2() const { return text(PartyField::UserDefined2); }
    QStringView userDefined3() const { return text(PartyField::UserDefined3); }
    QStringView userDefined4() const { return text(PartyField::UserDefined4); }
    QStringView pin() const { return text(PartyField::PIN); }
    QStringView dnis() const { return text(PartyField::DNIS); }
    QStringView ani() const { return text(PartyField::ANI); }
    QStringView billingField() const { return text(PartyField::BillingField); }
    QStringView billingType() const { return text(PartyField::BillingType); }
    QStringView isModerator() const { return text(PartyField::isModerator); } // the role code
    QStringView hostCtrlLevel() const { return text(PartyField::HostCtrlLevel); }
    QStringView location() const { return text(PartyField::Location); }
    QStringView connectState() const { return text(PartyField::ConnectState); }
    QStringView disconnectReason() const { return text(PartyField::DisconnectReason); }
    QStringView bridgeTime() const { return text(PartyField::BridgeTime); }
    QStringView operatorTime() const { return text(PartyField::OperatorTime); }
    QStringView conferenceTime() const { return text(PartyField::ConferenceTime); }
    QStringView dataConfId() const { return text(PartyField::DataConfId); }
    QStringView conStatus() const { return text(PartyField::ConStatus); }
    QStringView gbModerator() const { return text(PartyField::gbModerator); }
    QStringView ynTalk() const { return text(PartyField::ynTalk); }
    QStringView operHelpReq() const { return text(PartyField::OperHelpReq); }
    QStringView beingVetted() const { return text(PartyField::BeingVetted); }
    QStringView agc() const { return text(PartyField::AGC); }
    QStringView dtmf() const { return text(PartyField::DTMF); }

private:
    friend class PartyTable; // the only writer of rows
    void write(std::span<const PackedTexts::Change> changes) { m_texts.write(changes); }
    void write(PartyField field, QStringView text)
    {
        const PackedTexts::Change change{field, text};
        m_texts.write({&change, 1});
    }

    PackedTexts m_texts;

public:
    bool chk = false;

    // Bookkeeping of the table, not data.
    bool counted = false;       // counted as present in the header's count
    bool talking = false;       // carries the talker mark (shown as its text "*")
    qint8 statusCounted = -1;   // the line status it is counted under, -1 before its first count
    qint32 inBlock = 0;         // its place in table order: which block of the table's order,
    RowBlock *block = nullptr;  // and which slot in it (the table's to set)
};
// The allocator hands out 32 bytes for a row of 24, 48 for one a byte longer: a
// conference of 100,000 would pay 1.6 MB for that byte.
static_assert(sizeof(PartyRow) <= 24);

// The columns of the participant grid, left to right.
enum class PartyColumn { ynTalk, gbModerator, PartyName, Phone, PIN, ConStatus, chk, Count };
