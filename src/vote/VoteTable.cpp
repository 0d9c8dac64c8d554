/*
 * Holds the rows and signals their changes: replace puts the swap between aboutToReset and
 * wasReset, and setCount reports a single row.
 */
#include "VoteTable.h"

#include "base/Cp949.h"

void VoteTable::replace(std::vector<VoteRow> rows)
{
    // Clearing an already empty table emits nothing.
    if (rows.empty() && m_rows.empty()) return;
    emit aboutToReset();
    m_rows = std::move(rows);
    emit wasReset();
}

VoteRow VoteTable::newRow(const QString &text, int number)
{
    return {number, Cp949::cutToWidth(text, 32), 0};
}

qsizetype VoteTable::rowOfSlot(int number) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].no_seq == number) return qsizetype(i);
    return -1;
}

void VoteTable::setCount(qsizetype pos, int count)
{
    // A position of -1 from rowOfSlot is ignored here, as is an unchanged count.
    if (pos < 0 || pos >= size() || m_rows[size_t(pos)].ChoiceCount == count) return;
    m_rows[size_t(pos)].ChoiceCount = count;
    emit countChanged(int(pos));
}

qint64 VoteTable::total() const
{
    qint64 sum = 0;
    for (const VoteRow &r : m_rows)
        sum += r.ChoiceCount;
    return sum;
}
