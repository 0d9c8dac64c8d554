#pragma once
// menu_acc, the participant grid's popup menu (host view): every command of the
// console with its caption and shortcut. Shortcuts act only while the grid has the
// focus and only for enabled entries.
#include "control/ControlParts.h"

#include <QObject>

class QAction;
class QMenu;
class QTableView;
class QLineEdit;

class PartyMenu : public QObject
{
    Q_OBJECT
public:
    PartyMenu(const ControlParts &parts, QTableView &grid, QLineEdit &opPhone);

    QMenu *menu_acc = nullptr;
    QAction *operatorLineAction, *joinOperatorLineAction, *operatorLineToRoomAction, *listenOneAction, *talkOneAction, *listenTickedAction, *talkTickedAction, *listenAllAction, *talkAllAction, *musicAction, *roomAction, *musicForAllAction,
        *roomForAllAction, *talkSlotAction, *addParticipantAction, *editParticipantAction, *dialAction, *moveToRoomAction, *hangUpAction,
        *hangUpEveryoneAction, *dialAllAction, *dialTickedAction, *tickAllAction, *untickAllAction, *saveLog, *saveAttendance, *saveReport;

    QAction *byName(const QString &objectName) const;

private:
    QAction *entry(const char *name, const QString &caption, const QKeySequence &shortcut, bool enabled = true);
    void operatorEntries(bool enabled);
    ControlParts m_p;
    QTableView &m_grid;
};
