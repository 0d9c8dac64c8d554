#pragma once
// "[투표읽기]": the saved vote question sets to choose from, by file name.
#include <QDialog>

class QPushButton;
class QTableWidget;

class VoteChooser : public QDialog
{
    Q_OBJECT
public:
    explicit VoteChooser(const QStringList &files, QWidget *parent = nullptr);

    // The file of the grid's current row; empty when the list is empty.
    QString chosen() const;

    QTableWidget *fileGrid = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;
};
