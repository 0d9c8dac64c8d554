#include "VoteBoard.h"

#include "wire/FieldList.h"
#include "base/TextUtil.h"
#include "vote/VoteForm.h"

VoteBoard::VoteBoard(QObject *parent) : QObject(parent) {}

void VoteBoard::onVoteMessage(const FieldList &f)
{
    if (f.integer(3) == 1)
        configure(f);
    else
        counts(f);
}

void VoteBoard::clearStatus()
{
    if (m_status.isEmpty()) return;
    m_status.clear();
    emit textsChanged();
}

void VoteBoard::configure(const FieldList &f)
{
    std::vector<VoteRow> rows;
    m_question.clear();
    m_status.clear();
    if (!f.trimmed(4).isEmpty()) {
        m_status = QStringLiteral("현재 투표가 진행중 입니다.");
        m_question = f.text(4);
        // A blank slot leaves a gap in the numbering; slots the message does not
        // carry are blank.
        for (int i = 1; i <= VoteForm::kSlots && 4 + i < f.count(); ++i)
            if (!f.trimmed(4 + i).isEmpty()) rows.push_back(VoteTable::newRow(f.text(4 + i), i));
    }
    m_table.replace(std::move(rows));
    emit textsChanged();
}

void VoteBoard::counts(const FieldList &f)
{
    const QString notVoted = f.trimmed(5);
    m_countLine = QStringLiteral("현재 미투표 인원수 :  ") + notVoted + QStringLiteral(" 명");
    int n = -1;
    m_notVoted = TextUtil::tryToInt(f.trimmedRaw(5), n) ? n : -1;
    m_final = f.trimmed(4) == QLatin1String("1");
    if (m_final) m_status = QStringLiteral("투표가 완료 되었습니다.");
    emit textsChanged();

    struct Applied
    {
        VoteBoard &board;
        ~Applied() { emit board.countsApplied(); }
    } applied{*this};
    for (int i = 1; i <= VoteForm::kSlots && 5 + i < f.count(); ++i) {
        const qsizetype pos = m_table.rowOfSlot(i);
        if (pos < 0) continue;
        const QByteArrayView text = f.trimmedRaw(5 + i);
        if (!text.isEmpty()) m_table.setCount(pos, TextUtil::toInt(text));
    }
}
