#pragma once
// The vote table: one row per answer slot the current vote uses, in slot order, with the
// votes counted for it. The vote-state messages replace or update it; it tells its
// grid and chart exactly what changed.
#include <QObject>
#include <QString>
#include <vector>

struct VoteRow
{
    int no_seq = 0;     // answer slot 1 to 9
    QString ChoiceText; // the answer, cut to 32 bytes
    int ChoiceCount = 0;
};

class VoteTable : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const VoteRow &at(qsizetype pos) const { return m_rows[size_t(pos)]; }
    const std::vector<VoteRow> &rows() const { return m_rows; }

    // Replaces every row in one change (a configuration message).
    void replace(std::vector<VoteRow> rows);
    void clear() { replace({}); }
    // A fresh row for an answer slot, its count 0.
    static VoteRow newRow(const QString &text, int number);
    // The row of the slot, or -1.
    qsizetype rowOfSlot(int number) const;
    void setCount(qsizetype pos, int count);

    qint64 total() const; // every row's count, summed

signals:
    void aboutToReset();
    void wasReset();
    void countChanged(int pos);

private:
    std::vector<VoteRow> m_rows;
};
