#include "PartyGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

PartyGridModel::PartyGridModel(PartyTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    m_talkFont = QFont(QStringLiteral("Tahoma"));
    m_talkFont.setPixelSize(12);
    m_talkFont.setBold(true);
    m_table.setObserver(this);
}

PartyGridModel::~PartyGridModel()
{
    m_table.setObserver(nullptr);
}

int PartyGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.size());
}

int PartyGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(PartyColumn::Count);
}

QVariant PartyGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.size()) return {};
    const PartyRow &row = m_table.at(index.row());
    const auto column = PartyColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (column == PartyColumn::chk) return {};
        return PartyTable::columnText(row, column);
    case Qt::CheckStateRole:
        if (column == PartyColumn::chk) return row.chk ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // A ticked row stands out in light yellow.
        if (row.chk) return QBrush(QColor(255, 255, 128));
        return {};
    case Qt::ForegroundRole:
        if (column == PartyColumn::ynTalk) return QBrush(Qt::red);
        return {};
    case Qt::FontRole:
        if (column == PartyColumn::ynTalk) return m_talkFont;
        return {};
    case Qt::TextAlignmentRole:
        if (column == PartyColumn::ynTalk || column == PartyColumn::gbModerator || column == PartyColumn::ConStatus ||
            column == PartyColumn::chk)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant PartyGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row indicator column carries no numbers: measuring them on every change costs more than the rows.
    if (orientation == Qt::Vertical) return {};
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[] = {"*", "구분", "참석자명", "전화번호", "개인비밀번호", "상태", "선택"};
    if (section < 0 || section >= int(PartyColumn::Count)) return {};
    return QString::fromUtf8(titles[section]);
}

void PartyGridModel::beginMove(qsizetype from, qsizetype to)
{
    m_moveFrom = int(from);
    m_moveTo = int(to);
    m_cursorBeforeMove = m_table.currentPos();
    emit rowAboutToMove(m_moveFrom, m_moveTo);
}

void PartyGridModel::endMove()
{
    // Every row between the two places now shows its neighbour's participant.
    placesChanged(std::min(m_moveFrom, m_moveTo), std::max(m_moveFrom, m_moveTo));
    emit rowMoved();
    if (m_table.currentPos() == m_cursorBeforeMove || m_shiftPosted) return;
    m_shiftPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_shiftPosted = false;
            if (const qsizetype cursor = m_table.currentPos(); cursor >= 0) emit currentRowShifted(int(cursor));
        },
        Qt::QueuedConnection);
}

void PartyGridModel::placesChanged(int first, int last)
{
    // A fresh list into a table sorted by state moves a hundred thousand rows within a
    // few slices; a view repaints what it shows once whatever it was told, so it is told
    // once a turn, of every place since, not once a move.
    if (m_placesFirst >= 0) {
        m_placesFirst = std::min(m_placesFirst, first);
        m_placesLast = std::max(m_placesLast, last);
        return;
    }
    m_placesFirst = first;
    m_placesLast = last;
    QMetaObject::invokeMethod(this, &PartyGridModel::tellPlacesChanged, Qt::QueuedConnection);
}

void PartyGridModel::tellPlacesChanged()
{
    // Rows added or removed since may have shifted the places: the range is kept within
    // the rows there are, and a view repaints it whole either way.
    const int first = std::exchange(m_placesFirst, -1), last = std::min(m_placesLast, rowCount() - 1);
    if (first < 0 || first > last) return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1), {kPlacesRole});
}

void PartyGridModel::rowsChanged()
{
    // Only ticks change this way: views and the find bar's filter can tell no text did.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole, Qt::BackgroundRole});
}

void PartyGridModel::rowChanged(qsizetype pos, PartyColumn first, PartyColumn last)
{
    if (first >= PartyColumn::Count) return; // a field the grid does not show
    const int lastColumn = int(std::min(last, PartyColumn::chk));
    // The mark colours the whole row, so a change of it repaints every cell of the row.
    const int firstColumn = last >= PartyColumn::chk ? 0 : int(first);
    emit dataChanged(index(int(pos), firstColumn), index(int(pos), lastColumn));
}
