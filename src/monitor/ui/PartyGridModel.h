#pragma once
// The participant grid's model: shows the participant table and turns the table's exact change
// notifications into the matching model signals (one row, only its columns).
#include "monitor/PartyTable.h"

#include <QAbstractTableModel>
#include <QFont>

class PartyGridModel : public QAbstractTableModel, public PartyTableObserver
{
    Q_OBJECT
public:
    explicit PartyGridModel(PartyTable &table, QObject *parent = nullptr);
    ~PartyGridModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int kWidths[] = {25, 34, 182, 238, 127, 61, 40};

signals:
    void currentRowChanged(int row); // the table's cursor moved (the grid follows)
    void attentionRequested(int row); // a participant pressed a key or is being vetted

private:
    void beginReset() override { beginResetModel(); }
    void endReset() override { endResetModel(); }
    void beginInsert(qsizetype first, qsizetype last) override { beginInsertRows({}, int(first), int(last)); }
    void endInsert() override { endInsertRows(); }
    void beginRemove(qsizetype pos) override { beginRemoveRows({}, int(pos), int(pos)); }
    void endRemove() override { endRemoveRows(); }
    void beginMove(qsizetype from, qsizetype to) override;
    void endMove() override { endMoveRows(); }
    void rowChanged(qsizetype pos, PartyColumn first, PartyColumn last) override;
    void rowsChanged() override;
    void currentChanged(qsizetype pos) override { emit currentRowChanged(int(pos)); }
    void attention(qsizetype pos) override { emit attentionRequested(int(pos)); }

    PartyTable &m_table;
    QFont m_talkFont;
};
