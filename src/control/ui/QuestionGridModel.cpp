/*
 * Presents the question queue to a table view as three read-only columns without copying any rows.
 * Every count and cell is read from the queue when the view asks, so the queue must outlive the
 * model. The queue's two reset signals are passed on as one model reset.
 */
#include "QuestionGridModel.h"

#include "control/QuestionQueue.h"

QuestionGridModel::QuestionGridModel(QuestionQueue &queue, QObject *parent)
    : QAbstractTableModel(parent), m_queue(queue)
{
    // The pair must bracket the replacement: views drop their indexes at the first signal and read
    // the new rows after the second.
    connect(&m_queue, &QuestionQueue::aboutToReset, this, [this] { beginResetModel(); });
    connect(&m_queue, &QuestionQueue::wasReset, this, [this] { endResetModel(); });
}

int QuestionGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_queue.size());
}

int QuestionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant QuestionGridModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the queue's present size, so an index past its end gives an empty
    // value instead of reaching at().
    if (!index.isValid() || index.row() >= m_queue.size()) return {};
    const QuestionRow &row = m_queue.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return row.no_sort;
        case 1:
            return row.UserDefined;
        case 2:
            return row.PartyName;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant QuestionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) return {};
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("순서");
    case 1:
        return QStringLiteral("회사명");
    case 2:
        return QStringLiteral("참석자명");
    default:
        return {};
    }
}
