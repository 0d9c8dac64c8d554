#include "PartyFilterModel.h"

#include "monitor/PartyTable.h"
#include "monitor/ui/PartyGridModel.h"

#include <algorithm>

namespace {
// A walk over the conference asks for the rows a little ahead, so the waits for rows
// scattered on the heap overlap.
constexpr qsizetype kAhead = 8;
} // namespace

PartyFilterModel::PartyFilterModel(const PartyTable &table, QObject *parent)
    : QAbstractProxyModel(parent), m_table(table)
{
}

void PartyFilterModel::setFilter(const PartyFilter &filter)
{
    const bool narrowing = filter.narrows(m_filter);
    m_filter = filter;
    if (!sourceModel()) return;
    // One reset, not one signal per range of rows that comes or goes: a keystroke on a
    // large conference would otherwise send thousands, each walking the grid's header.
    beginResetModel();
    if (narrowing) {
        std::vector<const PartyRow *> kept;
        kept.reserve(m_shown.size());
        for (size_t i = 0; i < m_shown.size(); ++i) {
            if (i + kAhead < m_shown.size()) PartyFilter::prefetch(*m_shown[i + kAhead]);
            if (m_filter.accepts(*m_shown[i])) kept.push_back(m_shown[i]);
        }
        m_shown = std::move(kept);
    } else {
        m_shown = acceptedRows();
    }
    endResetModel();
}

std::vector<const PartyRow *> PartyFilterModel::acceptedRows() const
{
    // The table's own walk asks for rows and their texts ahead.
    std::vector<const PartyRow *> rows;
    m_table.forEach([&](const PartyRow &row) {
        if (m_filter.accepts(row)) rows.push_back(&row);
    });
    return rows;
}

void PartyFilterModel::rebuild()
{
    beginResetModel();
    m_shown = sourceModel() ? acceptedRows() : std::vector<const PartyRow *>{};
    endResetModel();
}

void PartyFilterModel::setSourceModel(QAbstractItemModel *source)
{
    if (source == sourceModel()) return;
    beginResetModel();
    for (const auto &link : std::as_const(m_links)) disconnect(link);
    m_links.clear();
    QAbstractProxyModel::setSourceModel(source);
    m_shown = source ? acceptedRows() : std::vector<const PartyRow *>{};
    if (source) followSource();
    endResetModel();
}

void PartyFilterModel::followSource()
{
    QAbstractItemModel *s = sourceModel();
    m_links << connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); })
            << connect(s, &QAbstractItemModel::modelReset, this, [this] {
                   m_shown = acceptedRows();
                   endResetModel();
               })
            << connect(s, &QAbstractItemModel::layoutChanged, this, &PartyFilterModel::rebuild)
            << connect(s, &QAbstractItemModel::rowsInserted, this, &PartyFilterModel::sourceInserted)
            << connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PartyFilterModel::sourceAboutToRemove)
            << connect(s, &QAbstractItemModel::rowsRemoved, this, &PartyFilterModel::sourceRemoved)
            << connect(s, &QAbstractItemModel::dataChanged, this, &PartyFilterModel::sourceChanged);
    if (auto *grid = qobject_cast<PartyGridModel *>(s))
        m_links << connect(grid, &PartyGridModel::rowAboutToMove, this, &PartyFilterModel::gridRowAboutToMove)
                << connect(grid, &PartyGridModel::rowMoved, this, &PartyFilterModel::gridRowMoved);
}

int PartyFilterModel::shownFrom(qsizetype pos) const
{
    const auto at = std::partition_point(m_shown.begin(), m_shown.end(),
                                         [pos](const PartyRow *row) { return PartyTable::posOf(*row) < pos; });
    return int(at - m_shown.begin());
}

void PartyFilterModel::gridRowAboutToMove(int from, int to)
{
    m_moveFrom = shownFrom(from);
    if (m_moveFrom >= int(m_shown.size()) || m_shown[size_t(m_moveFrom)] != &m_table.at(from)) {
        m_moveFrom = -1; // a hidden row: the rows shown keep their order
        return;
    }
    // Its place among the rows shown once moved, counted with positions as they stand before.
    m_moveTo = to > from ? shownFrom(to + 1) - 1 : shownFrom(to);
}

void PartyFilterModel::gridRowMoved()
{
    if (m_moveFrom < 0 || m_moveFrom == m_moveTo) return;
    const auto at = [this](int i) { return m_shown.begin() + i; };
    if (m_moveTo < m_moveFrom)
        std::rotate(at(m_moveTo), at(m_moveFrom), at(m_moveFrom + 1));
    else
        std::rotate(at(m_moveFrom), at(m_moveFrom + 1), at(m_moveTo + 1));
    emit dataChanged(index(std::min(m_moveFrom, m_moveTo), 0), index(std::max(m_moveFrom, m_moveTo), columnCount() - 1));
}

void PartyFilterModel::sourceInserted(const QModelIndex &, int first, int last)
{
    // The rows are in the table now: the shown rows after them have moved on, so the
    // list stays in table order with the accepted new rows put in as one run.
    std::vector<const PartyRow *> accepted;
    for (int pos = first; pos <= last; ++pos)
        if (m_filter.accepts(m_table.at(pos))) accepted.push_back(&m_table.at(pos));
    if (accepted.empty()) return;
    const int at = shownFrom(first);
    beginInsertRows({}, at, at + int(accepted.size()) - 1);
    m_shown.insert(m_shown.begin() + at, accepted.begin(), accepted.end());
    endInsertRows();
}

void PartyFilterModel::sourceAboutToRemove(const QModelIndex &, int first, int last)
{
    m_pendingFirst = shownFrom(first);
    m_pendingLast = shownFrom(last + 1) - 1;
    if (m_pendingFirst > m_pendingLast) {
        m_pendingFirst = -1;
        return;
    }
    beginRemoveRows({}, m_pendingFirst, m_pendingLast);
}

void PartyFilterModel::sourceRemoved()
{
    if (m_pendingFirst < 0) return;
    // The rows are gone: only the places recorded before are used, never the rows.
    m_shown.erase(m_shown.begin() + m_pendingFirst, m_shown.begin() + m_pendingLast + 1);
    m_pendingFirst = -1;
    endRemoveRows();
}

void PartyFilterModel::sourceChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // The places rows moved through are told as a change of their own role: the moves
    // themselves, followed one by one, say all there is.
    if (!topLeft.isValid() || !bottomRight.isValid() || roles.contains(PartyGridModel::kPlacesRole)) return;
    const bool textsMayHaveChanged = roles.isEmpty() || roles.contains(Qt::DisplayRole);
    if (textsMayHaveChanged) {
        recheck(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column(), roles);
        return;
    }
    // Ticks and colours only: nothing the filter reads, so the rows shown stay.
    const int first = shownFrom(topLeft.row()), last = shownFrom(bottomRight.row() + 1) - 1;
    if (first <= last) emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

void PartyFilterModel::recheck(int first, int last, int firstColumn, int lastColumn, const QList<int> &roles)
{
    int at = shownFrom(first); // the next shown row's place
    int changedFrom = -1; // a run of shown rows that stay, told changed as one
    auto flush = [&] {
        if (changedFrom >= 0 && changedFrom < at)
            emit dataChanged(index(changedFrom, firstColumn), index(at - 1, lastColumn), roles);
        changedFrom = -1;
    };
    for (int pos = first; pos <= last; ++pos) {
        if (pos + kAhead <= last) PartyFilter::prefetch(m_table.at(pos + kAhead));
        const PartyRow &row = m_table.at(pos);
        const bool wasShown = at < int(m_shown.size()) && m_shown[size_t(at)] == &row;
        const bool accepted = m_filter.accepts(row);
        if (wasShown && accepted) {
            if (changedFrom < 0) changedFrom = at;
            ++at;
        } else if (wasShown) {
            flush();
            beginRemoveRows({}, at, at);
            m_shown.erase(m_shown.begin() + at);
            endRemoveRows();
        } else if (accepted) {
            flush();
            beginInsertRows({}, at, at);
            m_shown.insert(m_shown.begin() + at, &row);
            endInsertRows();
            ++at;
        }
    }
    flush();
}

QModelIndex PartyFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    return createIndex(row, column);
}

QModelIndex PartyFilterModel::parent(const QModelIndex &) const
{
    return {};
}

int PartyFilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int PartyFilterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool PartyFilterModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_shown.empty();
}

QModelIndex PartyFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this ||
        proxyIndex.row() >= int(m_shown.size()))
        return {};
    return sourceModel()->index(int(PartyTable::posOf(*m_shown[size_t(proxyIndex.row())])), proxyIndex.column());
}

QModelIndex PartyFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel()) return {};
    const int at = shownFrom(sourceIndex.row());
    if (at >= int(m_shown.size()) || PartyTable::posOf(*m_shown[size_t(at)]) != sourceIndex.row()) return {};
    return index(at, sourceIndex.column());
}
