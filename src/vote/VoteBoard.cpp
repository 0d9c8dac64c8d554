#include "VoteBoard.h"

#include "wire/ConfViewMessages.h"
#include "vote/VoteForm.h"

VoteBoard::VoteBoard(QObject *parent) : QObject(parent) {}

void VoteBoard::onVoteMessage(const FieldList &f)
{
    const auto decoded = Wire::decodeVoteState(f, VoteForm::kSlots);
    if (!decoded.ok()) throw *decoded.error;
    if (decoded->form == 1)
        configure(*decoded);
    else
        counts(*decoded);
}

void VoteBoard::clearStatus()
{
    if (m_status.isEmpty()) return;
    m_status.clear();
    emit textsChanged();
}

void VoteBoard::configure(const Wire::VoteState &v)
{
    // A blank slot leaves a gap in the numbering; slots the message does not carry are blank.
    std::vector<VoteRow> rows;
    for (const auto &[slot, text] : v.answers) rows.push_back(VoteTable::newRow(text, slot));
    m_question = v.question;
    m_status = v.question.isEmpty() ? QString() : QStringLiteral("현재 투표가 진행중 입니다.");
    m_table.replace(std::move(rows));
    emit textsChanged();
}

void VoteBoard::counts(const Wire::VoteState &v)
{
    m_countLine = QStringLiteral("현재 미투표 인원수 :  ") + v.notVotedText + QStringLiteral(" 명");
    m_notVoted = v.notVoted.value_or(-1);
    m_final = v.over;
    if (m_final) m_status = QStringLiteral("투표가 완료 되었습니다.");
    emit textsChanged();

    struct Applied
    {
        VoteBoard &board;
        ~Applied() { emit board.countsApplied(); }
    } applied{*this};
    // Counts apply in slot order; a count that is not a number stops the message where
    // it stands, unless its slot has no answer to count.
    for (const Wire::VoteSlotCount &c : v.counts) {
        const qsizetype pos = m_table.rowOfSlot(c.slot);
        if (pos < 0) continue;
        if (c.error) throw *c.error;
        m_table.setCount(pos, c.count);
    }
}
