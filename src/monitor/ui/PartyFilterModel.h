#pragma once
// The participant grid narrowed by the find bar: rows of the grid's model that the
// filter accepts, re-checked as their details change. The grid uses it only while
// a filter is set, so an unfiltered conference pays nothing for it.
#include "monitor/PartyFilter.h"

#include <QSortFilterProxyModel>

class PartyTable;

class PartyFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    PartyFilterModel(const PartyTable &table, QObject *parent = nullptr);

    const PartyFilter &filter() const { return m_filter; }
    void setFilter(const PartyFilter &filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const PartyTable &m_table;
    PartyFilter m_filter;
};
