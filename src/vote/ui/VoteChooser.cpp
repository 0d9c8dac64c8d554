#include "VoteChooser.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

VoteChooser::VoteChooser(const QStringList &files, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmConf3"));
    setWindowTitle(QStringLiteral("[투표읽기]"));
    setFixedSize(256, 318);

    DBGridEh1 = new QTableWidget(int(files.size()), 1, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setGeometry(8, 8, 240, 262);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("투표제목")});
    DBGridEh1->setColumnWidth(0, 217);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->verticalHeader()->setDefaultSectionSize(18);
    DBGridEh1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < files.size(); ++i)
        DBGridEh1->setItem(i, 0, new QTableWidgetItem(files.at(i)));
    if (!files.isEmpty()) DBGridEh1->setCurrentCell(0, 0);

    BitBtn1 = new QPushButton(QStringLiteral("확인"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(88, 280, 75, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("취소"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(172, 280, 75, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

QString VoteChooser::chosen() const
{
    const QTableWidgetItem *item = DBGridEh1->item(DBGridEh1->currentRow(), 0);
    return item ? item->text() : QString();
}
