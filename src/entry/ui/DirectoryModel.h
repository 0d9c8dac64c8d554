#pragma once
// The directory import grid's model over mdUser's shown rows: the tick, group,
// name, number and the three notes. A ticked row is light grey in every cell.
#include "entry/DirectoryPeople.h"

#include <QAbstractTableModel>

class DirectoryModel : public QAbstractTableModel, public DirectoryPeopleObserver
{
    Q_OBJECT
public:
    enum Column { Chk, Group, Name, Phone, Note1, Note2, Note3, ColumnCount };
    static constexpr int kWidths[ColumnCount] = {21, 89, 81, 99, 115, 56, 109};

    explicit DirectoryModel(DirectoryPeople &people, QObject *parent = nullptr);
    ~DirectoryModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void beginReset() override { beginResetModel(); }
    void endReset() override { endResetModel(); }
    void shownChanged(qsizetype first, qsizetype last) override;

    DirectoryPeople &m_people;
};
