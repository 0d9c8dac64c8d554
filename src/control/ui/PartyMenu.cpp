#include "PartyMenu.h"

#include "control/CallControl.h"
#include "control/ModeControl.h"
#include "control/OperatorLine.h"
#include "monitor/GridCommands.h"
#include "monitor/Operators.h"
#include "monitor/TalkSlot.h"
#include "startup/ConsoleValues.h"
#include "startup/ErrorReporter.h"
#include "startup/LogPane.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

PartyMenu::PartyMenu(const ControlParts &parts, QTableView &grid, QLineEdit &opPhone)
    : QObject(&grid), m_p(parts), m_grid(grid)
{
    menu_acc = new QMenu(&grid);
    menu_acc->setObjectName(QStringLiteral("menu_acc"));
    const ControlParts &p = m_p;
    auto guard = [&p](auto work) { return [&p, work] { p.reporter.guard(work); }; };

    menuOp = entry("menuOp", QStringLiteral("관리자추가"), {});
    mnOpJoin = entry("mnOpJoin", QStringLiteral("관리자연결"), {}, false);
    N9 = entry("N9", QStringLiteral("관리자회의실로"), {});
    menu_acc->addSeparator();
    menuMuteOne = entry("menuMuteOne", QStringLiteral("듣기모드"), Qt::Key_F2);
    N4 = entry("N4", QStringLiteral("듣기모드해제"), Qt::Key_F3);
    N6 = entry("N6", QStringLiteral("그룹듣기모드"), {});
    N7 = entry("N7", QStringLiteral("그룹듣기모드해제"), {});
    menuMute = entry("menuMute", QStringLiteral("전체듣기모드"), Qt::Key_F4);
    menuUnmute = entry("menuUnmute", QStringLiteral("전체듣기모드해제"), {});
    N8 = entry("N8", QStringLiteral("뮤직모드"), {});
    menuModeConf = entry("menuModeConf", QStringLiteral("회의모드"), {});
    N11 = entry("N11", QStringLiteral("전체뮤직모드"), {});
    N12 = entry("N12", QStringLiteral("전체회의모드"), {});
    TalkSlot1 = entry("TalkSlot1", QStringLiteral("TalkSlot 활성화"), {});
    menu_acc->addSeparator();
    menuAddParty = entry("menuAddParty", QStringLiteral("참석자 추가"), Qt::Key_Insert);
    menuEditParty = entry("menuEditParty", QStringLiteral("참석자 수정"), Qt::Key_Return, false);
    mnConnParty = entry("mnConnParty", QStringLiteral("참석자 연결"), Qt::Key_F10, false);
    mnMoveParty = entry("mnMoveParty", QStringLiteral("참석자 회의실로"), Qt::Key_F9, false);
    menuDisconnParty = entry("menuDisconnParty", QStringLiteral("참석자 연결종료"), Qt::Key_Delete);
    menuDisconnAll = entry("menuDisconnAll", QStringLiteral("전체연결종료"), {});
    menu_acc->addSeparator();
    mnBlastDialAll = entry("mnBlastDialAll", QStringLiteral("전체전화연결"), Qt::Key_F11, false);
    mnBlastDialGroup = entry("mnBlastDialGroup", QStringLiteral("선택참석자 전화연결"), Qt::Key_F12, false);
    saveLog = entry("saveLog", QStringLiteral("로그저장"), {});
    menu_acc->addSeparator();
    saveAttendance = entry("saveAttendance", QStringLiteral("참석현황 저장"), {}); // bound by the window's root
    saveReport = entry("saveReport", QStringLiteral("회의 보고서 저장"), {});     // bound by the window's root
    saveLog->setVisible(p.values.diagnostic);

    connect(menuOp, &QAction::triggered, this, guard([&p, &opPhone] { p.operatorLine.toggleOperatorLine(opPhone.text()); }));
    connect(mnOpJoin, &QAction::triggered, this, guard([&p] { p.operatorLine.joinOperatorLine(); }));
    connect(N9, &QAction::triggered, this, guard([&p] { p.operatorLine.operatorLineToRoom(); }));
    connect(menuMuteOne, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("0", "0"); }));
    connect(N4, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("1", "0"); }));
    connect(N6, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("0", "1"); }));
    connect(N7, &QAction::triggered, this, guard([&p] { p.modes.setListenMode("1", "1"); }));
    connect(menuMute, &QAction::triggered, this, guard([&p] { p.modes.listenAll(); }));
    connect(menuUnmute, &QAction::triggered, this, guard([&p] { p.modes.talkAll(); }));
    connect(N8, &QAction::triggered, this, guard([&p] { p.modes.musicForCurrent(); }));
    connect(menuModeConf, &QAction::triggered, this, guard([&p] { p.modes.roomForCurrent(); }));
    connect(N11, &QAction::triggered, this, guard([&p] { p.modes.musicForAll(); }));
    connect(N12, &QAction::triggered, this, guard([&p] { p.modes.roomForAll(); }));
    connect(TalkSlot1, &QAction::triggered, this, guard([&p] { p.talkSlot.toggle(); }));
    connect(mnConnParty, &QAction::triggered, this, guard([&p] { p.calls.dialCurrent(); }));
    connect(mnMoveParty, &QAction::triggered, this, guard([&p] { p.calls.moveCurrentToRoom(); }));
    connect(menuDisconnParty, &QAction::triggered, this, guard([&p] { p.calls.hangUpCurrent(); }));
    connect(menuDisconnAll, &QAction::triggered, this, guard([&p] { p.calls.hangUpEveryone(); }));
    connect(mnBlastDialAll, &QAction::triggered, this, guard([&p] { p.calls.dialAll(); }));
    connect(mnBlastDialGroup, &QAction::triggered, this, guard([&p] { p.calls.dialTicked(); }));
    connect(saveLog, &QAction::triggered, this, guard([&p] { p.log.saveTo(QStringLiteral("log.txt")); }));

    connect(menu_acc, &QMenu::aboutToShow, this, [this] {
        m_p.grid.menu_accPopup();
        menuEditParty->setEnabled(m_p.grid.menuEditPartyEnabled());
    });
    connect(&p.operators, &Operators::operatorEntriesEnabledChanged, this, &PartyMenu::operatorEntries);
    connect(&p.talkSlot, &TalkSlot::changed, this, [this](int mark) {
        TalkSlot1->setText(mark ? QStringLiteral("TalkSlot 비활성화") : QStringLiteral("TalkSlot 활성화"));
    });
    operatorEntries(p.operators.operatorEntriesEnabled());

    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menu_acc->popup(m_grid.viewport()->mapToGlobal(at)); });
}

QAction *PartyMenu::entry(const char *name, const QString &caption, const QKeySequence &shortcut, bool enabled)
{
    auto *a = new QAction(caption, menu_acc);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetShortcut); // only while the grid has the focus
    a->setEnabled(enabled);
    menu_acc->addAction(a);
    m_grid.addAction(a);
    return a;
}

void PartyMenu::operatorEntries(bool enabled)
{
    if (!enabled) return; // once unlocked, they stay so for the life of the window
    for (QAction *a : {mnConnParty, mnMoveParty, mnBlastDialAll, mnBlastDialGroup, mnOpJoin}) a->setEnabled(true);
}

QAction *PartyMenu::byName(const QString &objectName) const
{
    return menu_acc->findChild<QAction *>(objectName);
}
