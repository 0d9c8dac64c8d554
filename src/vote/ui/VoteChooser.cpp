/*
 * Shows the file names in a one-column grid and lets the user pick one. The constructor fills the
 * grid and wires the buttons; OK and a double click both accept the dialog, and the caller then
 * reads chosen(), which looks at the grid's current row. The grid must therefore still exist when
 * chosen() is called.
 */
#include "VoteChooser.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

VoteChooser::VoteChooser(const QStringList &files, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("voteChooser"));
    setWindowTitle(QStringLiteral("[투표읽기]"));
    setFixedSize(256, 318);

    fileGrid = new QTableWidget(int(files.size()), 1, this);
    fileGrid->setObjectName(QStringLiteral("fileGrid"));
    fileGrid->setGeometry(8, 8, 240, 262);
    fileGrid->setHorizontalHeaderLabels({QStringLiteral("투표제목")});
    fileGrid->setColumnWidth(0, 217);
    fileGrid->verticalHeader()->hide();
    fileGrid->verticalHeader()->setDefaultSectionSize(18);
    fileGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fileGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // chosen() returns the cell's text as the file name, so the cells must not be editable.
    fileGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < files.size(); ++i)
        fileGrid->setItem(i, 0, new QTableWidgetItem(files.at(i)));
    // With the first row current from the start, OK works without a click in the grid.
    if (!files.isEmpty()) fileGrid->setCurrentCell(0, 0);

    okButton = new QPushButton(QStringLiteral("확인"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(88, 280, 75, 28);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("취소"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(172, 280, 75, 28);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(fileGrid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

QString VoteChooser::chosen() const
{
    // An empty grid has current row -1, for which item() gives null and the result is an empty
    // string.
    const QTableWidgetItem *item = fileGrid->item(fileGrid->currentRow(), 0);
    return item ? item->text() : QString();
}
