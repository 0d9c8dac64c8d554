#pragma once
// The find bar along the bottom of the participant grid (Ctrl+F): a text and a line
// status narrow the grid as the operator types; Escape clears and closes it, and
// the window then gives the keys back to the grid.
#include "monitor/PartyFilter.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QLineEdit *text = nullptr;
    QComboBox *status = nullptr;
    QLabel *shown = nullptr;

    void open();        // shows the bar and puts the cursor in the text
    void clearAndClose();
    void setShownCount(int shownRows, int allRows);

signals:
    void filterChanged(const PartyFilter &filter);
    void closed(); // after Escape or "✕": cleared and hidden

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void announce();
};
