#pragma once
// The vote grid's model: the vote table under "번호", "답변" and "선택". A configuration replaces
// the rows in one reset; a count repaints only the count of its row.
#include <QAbstractTableModel>

class VoteTable;

class VoteGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit VoteGridModel(VoteTable &table, QObject *parent = nullptr);

    static constexpr int kWidths[] = {47, 400, 55};

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    VoteTable &m_table;
};
