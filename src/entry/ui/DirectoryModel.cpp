/*
 * Presents the directory people currently shown to a Qt table view, holding no copy of them. Each
 * cell is read from the shared list on demand, and the list reports back through the observer
 * calls: a reset brackets a change of rows, while a tick change only refreshes cells. The list
 * must outlive the model, whose destructor still calls it.
 */
#include "DirectoryModel.h"

#include <QBrush>
#include <QColor>

namespace {
PersonText textOf(int column)
{
    switch (column) {
    case DirectoryModel::Group: return PersonText::nm_grp;
    case DirectoryModel::Name: return PersonText::sname;
    case DirectoryModel::Phone: return PersonText::sphone;
    case DirectoryModel::Note1: return PersonText::note1;
    case DirectoryModel::Note2: return PersonText::note2;
    // Note3 lands here; data() answers for Chk before it asks for a text.
    default: return PersonText::note3;
    }
}
} // namespace

DirectoryModel::DirectoryModel(DirectoryPeople &people, QObject *parent) : QAbstractTableModel(parent), m_people(people)
{
    m_people.setObserver(this);
}

DirectoryModel::~DirectoryModel()
{
    // Otherwise the list would keep a pointer to the destroyed model.
    m_people.setObserver(nullptr);
}

int DirectoryModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent gets zero rows.
    return parent.isValid() ? 0 : int(m_people.shownCount());
}

int DirectoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DirectoryModel::data(const QModelIndex &index, int role) const
{
    // A row past the end gives an empty value instead of reading beyond the shown people.
    if (!index.isValid() || index.row() >= m_people.shownCount()) return {};
    const DirectoryPerson &person = m_people.shown(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == Chk) return {};
        return m_people.text(person, textOf(column));
    case Qt::CheckStateRole:
        if (column == Chk) return person.chk ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (person.chk) return QBrush(QColor(207, 207, 207));
        return {};
    case Qt::TextAlignmentRole:
        if (column == Chk || column == Group) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant DirectoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) return {};
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[] = {"■", "그룹명", "참석자명", "연결번호", "회사/부서명", "직급", "참고사항"};
    if (section < 0 || section >= ColumnCount) return {};
    return QString::fromUtf8(titles[section]);
}

// Both rows are included: a tick on row 3 alone refreshes cells (3, 0) to (3, 6).
void DirectoryModel::shownChanged(qsizetype first, qsizetype last)
{
    // The background of every cell follows the tick.
    emit dataChanged(index(int(first), 0), index(int(last), ColumnCount - 1),
                     {Qt::CheckStateRole, Qt::BackgroundRole});
}
