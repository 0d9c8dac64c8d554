/*
 * Presents the vote table as a flat, read-only grid of three columns. No rows are copied: data()
 * reads the table on each call, and the table's signals are passed on as model resets and
 * single-cell changes.
 */
#include "VoteGridModel.h"

#include "vote/VoteTable.h"

VoteGridModel::VoteGridModel(VoteTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    // The table must signal before and after it swaps its rows, in pairs: views drop their indexes
    // between beginResetModel and endResetModel.
    connect(&m_table, &VoteTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(&m_table, &VoteTable::wasReset, this, [this] { endResetModel(); });
    // pos is taken as the row number, and only the display role is named, so views need not ask
    // for anything else again.
    connect(&m_table, &VoteTable::countChanged, this, [this](int pos) {
        const QModelIndex count = index(pos, 2);
        emit dataChanged(count, count, {Qt::DisplayRole});
    });
}

int VoteGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_table.size());
}

int VoteGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant VoteGridModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the table's present size before at() is called.
    if (!index.isValid() || index.row() >= m_table.size()) return {};
    const VoteRow &row = m_table.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return row.no_seq;
        case 1:
            return row.ChoiceText;
        case 2:
            return row.ChoiceCount;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                   : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant VoteGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) return {};
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("번호");
    case 1:
        return QStringLiteral("답변");
    case 2:
        return QStringLiteral("선택");
    default:
        return {};
    }
}
