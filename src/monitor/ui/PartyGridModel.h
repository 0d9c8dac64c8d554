#pragma once
// The participant grid's model: shows the participant table and turns the table's exact change
// notifications into the matching model signals (one row, only its columns).
//
// A row that moves to its sorted place is told as a change of the rows from its old
// place to its new one, not as a model move: on a move the view's row header walks
// every row it has, and a sorted conference of 100,000 moves rows thousands of times
// a second. The find bar's narrowed grid follows the moves by rowAboutToMove and
// rowMoved, and the grid's pick by currentRowShifted.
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
    // The role told for the rows a moving row passed: their places changed, not their
    // texts. The find bar's grid follows the moves themselves and passes it by.
    static constexpr int kPlacesRole = Qt::UserRole + 1;

signals:
    void currentRowChanged(int row); // the table's cursor moved (the grid follows)
    // The participant under the cursor stayed, at a new place: a row moved past it, or it
    // moved. Told once the burst of moves returns to the event loop, with the place then:
    // a fresh list into a sorted table moves rows past the cursor a hundred thousand times.
    void currentRowShifted(int row);
    void rowAboutToMove(int from, int to); // to: the row's place once moved
    void rowMoved();
    void attentionRequested(int row); // a participant pressed a key or is being vetted

private:
    void beginReset() override { beginResetModel(); }
    void endReset() override
    {
        m_placesFirst = -1; // a reset shows every row anew
        endResetModel();
    }
    void beginInsert(qsizetype first, qsizetype last) override { beginInsertRows({}, int(first), int(last)); }
    void endInsert() override { endInsertRows(); }
    void beginRemove(qsizetype pos) override { beginRemoveRows({}, int(pos), int(pos)); }
    void endRemove() override { endRemoveRows(); }
    void beginMove(qsizetype from, qsizetype to) override;
    void endMove() override;
    void rowChanged(qsizetype pos, PartyColumn first, PartyColumn last) override;
    void rowsChanged() override;
    void currentChanged(qsizetype pos) override { emit currentRowChanged(int(pos)); }
    void attention(qsizetype pos) override { emit attentionRequested(int(pos)); }
    // The places rows moved through since the event loop last ran, told to the views once.
    void placesChanged(int first, int last);
    void tellPlacesChanged();

    PartyTable &m_table;
    QFont m_talkFont;
    int m_moveFrom = 0, m_moveTo = 0;
    qsizetype m_cursorBeforeMove = -1;
    bool m_shiftPosted = false;
    int m_placesFirst = -1, m_placesLast = -1; // -1: none waiting
};
