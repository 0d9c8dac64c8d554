#pragma once
// The participant grid narrowed by the find bar: the rows of the grid's model that
// the filter accepts, in table order, re-checked as their details change. The grid
// uses it only while a filter is set, so an unfiltered conference pays nothing.
// Like the grid's model, it tells a moved row as a change of the rows in between.
//
// It follows the table row by row: a row that moves, comes, goes or changes costs a
// binary search over the rows shown and, when it is shown, one move in that list.
// A general-purpose filter proxy remaps every row of the table on each move instead,
// and a sorted conference of 100,000 moves rows thousands of times a second.
#include "monitor/PartyFilter.h"

#include <QAbstractProxyModel>
#include <vector>

class PartyTable;
struct PartyRow;

class PartyFilterModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    PartyFilterModel(const PartyTable &table, QObject *parent = nullptr);

    const PartyFilter &filter() const { return m_filter; }
    // Checks the table against the new filter (with no source yet, only keeps it). A
    // filter that only narrows the last one checks just the rows shown.
    void setFilter(const PartyFilter &filter);
    // The grid's model over the same table, or nullptr to stop following it.
    void setSourceModel(QAbstractItemModel *source) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    // The first place among the rows shown whose table position is pos or after.
    int shownFrom(qsizetype pos) const;
    std::vector<const PartyRow *> acceptedRows() const;
    void rebuild();
    void followSource();

    void gridRowAboutToMove(int from, int to);
    void gridRowMoved();
    void sourceInserted(const QModelIndex &parent, int first, int last);
    void sourceAboutToRemove(const QModelIndex &parent, int first, int last);
    void sourceRemoved();
    void sourceChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    // Re-checks table rows first..last: rows the filter now refuses leave, rows it now
    // accepts come in at their place, and the rest are told changed.
    void recheck(int first, int last, int firstColumn, int lastColumn, const QList<int> &roles);

    const PartyTable &m_table;
    PartyFilter m_filter;
    std::vector<const PartyRow *> m_shown; // in table order
    QList<QMetaObject::Connection> m_links;
    // Between a source's announcement of a removal and the removal: the run of shown rows it takes.
    int m_pendingFirst = -1, m_pendingLast = -1;
    // Between the grid's announcement of a move and the move: the shown row's place
    // and where it goes (-1 when the row is hidden).
    int m_moveFrom = -1, m_moveTo = -1;
};
