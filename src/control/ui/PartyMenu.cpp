/*
 * Builds the grid's popup menu and ties its actions to the control objects. Each action belongs to
 * the menu and is also added to the grid, so one QAction serves both the click and the shortcut,
 * and disabling it stops both. Handlers run inside the reporter's guard and reach their targets
 * through the member copy of the parts. Enabled states come from two sources: a signal of
 * Operators, and a question put to the grid commands each time the menu opens.
 */
#include "PartyMenu.h"

#include "control/CallControl.h"
#include "control/ModeControl.h"
#include "control/OperatorLine.h"
#include "monitor/GridCommands.h"
#include "monitor/Operators.h"
#include "monitor/TalkSlot.h"
#include "monitor/ui/PartyFilterModel.h"
#include "startup/ConsoleValues.h"
#include "startup/ErrorReporter.h"
#include "startup/LogPane.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

// The grid is the parent, so this object goes with it and the grid reference stays valid for its
// handlers. The phone field is not kept as a member; one handler refers to it and reads its text
// at each press, so it has to live as long as the entries can be triggered.
PartyMenu::PartyMenu(const ControlParts &parts, QTableView &grid, QLineEdit &opPhone)
    : QObject(&grid), m_p(parts), m_grid(grid)
{
    menu_acc = new QMenu(&grid);
    menu_acc->setObjectName(QStringLiteral("menu_acc"));
    // This names the member copy, not the constructor's argument. The handlers below hold a
    // reference to it long after the constructor has returned, which works only because the member
    // lives as long as they do.
    const ControlParts &p = m_p;
    auto guard = [&p](auto work) { return [&p, work] { p.reporter.guard(work); }; };

    // The actions must all exist before the connections below and before the first call of
    // operatorEntries, which uses five of them. A last argument of false creates an entry
    // disabled, until operatorEntries or the opening of the menu enables it.
    operatorLineAction = entry("operatorLineAction", QStringLiteral("관리자추가"), {});
    joinOperatorLineAction = entry("joinOperatorLineAction", QStringLiteral("관리자연결"), {}, false);
    operatorLineToRoomAction = entry("operatorLineToRoomAction", QStringLiteral("관리자회의실로"), {});
    menu_acc->addSeparator();
    listenOneAction = entry("listenOneAction", QStringLiteral("듣기모드"), Qt::Key_F2);
    talkOneAction = entry("talkOneAction", QStringLiteral("듣기모드해제"), Qt::Key_F3);
    listenTickedAction = entry("listenTickedAction", QStringLiteral("그룹듣기모드"), {});
    talkTickedAction = entry("talkTickedAction", QStringLiteral("그룹듣기모드해제"), {});
    listenAllAction = entry("listenAllAction", QStringLiteral("전체듣기모드"), Qt::Key_F4);
    talkAllAction = entry("talkAllAction", QStringLiteral("전체듣기모드해제"), {});
    musicAction = entry("musicAction", QStringLiteral("뮤직모드"), {});
    roomAction = entry("roomAction", QStringLiteral("회의모드"), {});
    musicForAllAction = entry("musicForAllAction", QStringLiteral("전체뮤직모드"), {});
    roomForAllAction = entry("roomForAllAction", QStringLiteral("전체회의모드"), {});
    talkSlotAction = entry("talkSlotAction", QStringLiteral("TalkSlot 활성화"), {});
    menu_acc->addSeparator();
    addParticipantAction = entry("addParticipantAction", QStringLiteral("참석자 추가"), Qt::Key_Insert);
    editParticipantAction = entry("editParticipantAction", QStringLiteral("참석자 수정"), Qt::Key_Return, false);
    dialAction = entry("dialAction", QStringLiteral("참석자 연결"), Qt::Key_F10, false);
    moveToRoomAction = entry("moveToRoomAction", QStringLiteral("참석자 회의실로"), Qt::Key_F9, false);
    hangUpAction = entry("hangUpAction", QStringLiteral("참석자 연결종료"), Qt::Key_Delete);
    hangUpEveryoneAction = entry("hangUpEveryoneAction", QStringLiteral("전체연결종료"), {});
    menu_acc->addSeparator();
    dialAllAction = entry("dialAllAction", QStringLiteral("전체전화연결"), Qt::Key_F11, false);
    dialTickedAction = entry("dialTickedAction", QStringLiteral("선택참석자 전화연결"), Qt::Key_F12, false);
    tickAllAction = entry("tickAllAction", QStringLiteral("전체선택"), QKeySequence(Qt::CTRL | Qt::Key_A));
    untickAllAction = entry("untickAllAction", QStringLiteral("전체선택해제"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    saveLog = entry("saveLog", QStringLiteral("로그저장"), {});
    menu_acc->addSeparator();
    saveAttendance = entry("saveAttendance", QStringLiteral("참석현황 저장"), {}); // bound by the window's root
    saveReport = entry("saveReport", QStringLiteral("회의 보고서 저장"), {});     // bound by the window's root
    // Read once, here: the diagnostic value has to be set before the menu is built, and a later
    // change does not show the entry.
    saveLog->setVisible(p.values.diagnostic);

    connect(operatorLineAction, &QAction::triggered, this, guard([&p, &opPhone] { p.operatorLine.toggleOperatorLine(opPhone.text()); }));
    connect(joinOperatorLineAction, &QAction::triggered, this, guard([&p] { p.operatorLine.joinOperatorLine(); }));
    connect(operatorLineToRoomAction, &QAction::triggered, this, guard([&p] { p.operatorLine.operatorLineToRoom(); }));
    // The first argument is "0" to listen and "1" to end listening; the second is "0" for the
    // single entry and "1" for the ticked group. F2 thus sends "0", "0", and ending the group's
    // listening sends "1", "1".
    connect(listenOneAction, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("0", "0"); }));
    connect(talkOneAction, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("1", "0"); }));
    connect(listenTickedAction, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("0", "1"); }));
    connect(talkTickedAction, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("1", "1"); }));
    connect(listenAllAction, &QAction::triggered, this, guard([&p] { p.modes.listenAll(); }));
    connect(talkAllAction, &QAction::triggered, this, guard([&p] { p.modes.talkAll(); }));
    connect(musicAction, &QAction::triggered, this, guard([&p] { p.modes.musicForCurrent(); }));
    connect(roomAction, &QAction::triggered, this, guard([&p] { p.modes.roomForCurrent(); }));
    connect(musicForAllAction, &QAction::triggered, this, guard([&p] { p.modes.musicForAll(); }));
    connect(roomForAllAction, &QAction::triggered, this, guard([&p] { p.modes.roomForAll(); }));
    connect(talkSlotAction, &QAction::triggered, this, guard([&p] { p.talkSlot.toggle(); }));
    connect(dialAction, &QAction::triggered, this, guard([&p] { p.calls.dialCurrent(); }));
    connect(moveToRoomAction, &QAction::triggered, this, guard([&p] { p.calls.moveCurrentToRoom(); }));
    connect(hangUpAction, &QAction::triggered, this, guard([&p] { p.calls.hangUpCurrent(); }));
    connect(hangUpEveryoneAction, &QAction::triggered, this, guard([&p] { p.calls.hangUpEveryone(); }));
    connect(dialAllAction, &QAction::triggered, this, guard([&p] { p.calls.dialAll(); }));
    connect(dialTickedAction, &QAction::triggered, this, guard([&p] { p.calls.dialTicked(); }));
    // The rows the grid shows: the find bar's narrowing when it is open.
    auto shownFilter = [this]() -> const PartyFilter * {
        // The model is looked up at each press, not once at construction, because the grid's model
        // can change while the menu lives. With any other model the cast gives null, and tickAll
        // and untickAll are called with no filter.
        const auto *narrowed = qobject_cast<const PartyFilterModel *>(m_grid.model());
        return narrowed ? &narrowed->filter() : nullptr;
    };
    connect(tickAllAction, &QAction::triggered, this, guard([&p, shownFilter] { p.grid.tickAll(shownFilter()); }));
    connect(untickAllAction, &QAction::triggered, this, guard([&p, shownFilter] { p.grid.untickAll(shownFilter()); }));
    connect(saveLog, &QAction::triggered, this, guard([&p] { p.log.saveTo(QStringLiteral("log.txt")); }));

    // Qt emits aboutToShow before the menu appears, so the edit entry is already right when the
    // operator sees it. menuOpening is told first, and only then is the edit state asked for.
    connect(menu_acc, &QMenu::aboutToShow, this, [this] {
        m_p.grid.menuOpening();
        editParticipantAction->setEnabled(m_p.grid.editParticipantEnabled());
    });
    connect(&p.operators, &Operators::operatorEntriesEnabledChanged, this, &PartyMenu::operatorEntries);
    connect(&p.talkSlot, &TalkSlot::changed, this, [this](int mark) {
        talkSlotAction->setText(mark ? QStringLiteral("TalkSlot 비활성화") : QStringLiteral("TalkSlot 활성화"));
    });
    // The signal connected above reports only later changes, so the state that already holds is
    // applied by hand.
    operatorEntries(p.operators.operatorEntriesEnabled());

    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this table, Qt gives the position in the viewport's coordinates,
    // so it is mapped from the viewport. Mapped from the grid, the menu would open too high by the
    // height of the header. popup returns at once instead of waiting for a choice.
    connect(&grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menu_acc->popup(m_grid.viewport()->mapToGlobal(at)); });
}

// Makes one action owned by the menu. The object name set here is what byName searches for, so
// renaming an entry breaks lookups by the old name. An empty key sequence leaves the entry without
// a shortcut.
QAction *PartyMenu::entry(const char *name, const QString &caption, const QKeySequence &shortcut, bool enabled)
{
    auto *a = new QAction(caption, menu_acc);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetShortcut); // only while the grid has the focus
    a->setEnabled(enabled);
    menu_acc->addAction(a);
    // A widget shortcut fires only when a widget holding the action has the focus. Without this
    // line the keys would not work from the grid while the menu is closed.
    m_grid.addAction(a);
    return a;
}

void PartyMenu::operatorEntries(bool enabled)
{
    if (!enabled) return; // once unlocked, they stay so for the life of the window
    // These are the entries created disabled, except the edit entry, whose state is asked for at
    // each opening instead.
    for (QAction *a : {dialAction, moveToRoomAction, dialAllAction, dialTickedAction, joinOperatorLineAction}) a->setEnabled(true);
}

// Searches the menu's children by object name and returns null when none matches.
QAction *PartyMenu::byName(const QString &objectName) const
{
    return menu_acc->findChild<QAction *>(objectName);
}
