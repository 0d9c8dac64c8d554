/*
 * Connects the window's signals to the console's control objects, running the command calls inside
 * the reporter's guard. F4 is bound in every view; the popup menu, the buttons and the music check
 * box only when host is true. The operator line's state flows back the other way, as a signal that
 * sets its button's caption.
 */
#include "HostControls.h"

#include "control/ConferenceEnd.h"
#include "control/ModeControl.h"
#include "control/MusicOnConnect.h"
#include "control/OperatorLine.h"
#include "control/ui/PartyMenu.h"
#include "monitor/ui/ConferenceWindow.h"
#include "startup/ErrorReporter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace HostControls {

void bind(ConferenceWindow &w, const ControlParts &parts, bool host)
{
    // The handlers outlive this call, so each captures a copy of the parts instead of a reference
    // to the caller's argument.
    const ControlParts p = parts;
    auto guarded = [p](auto work) { return [p, work] { p.reporter.guard(work); }; };
    QObject::connect(&w, &ConferenceWindow::f4Pressed, &w, guarded([p] { p.modes.listenAll(); }));
    if (!host) return;

    w.partyMenu = new PartyMenu(p, *w.partyGrid, *w.opPhone);
    QLineEdit *phone = w.opPhone;
    QObject::connect(w.endButton, &QPushButton::clicked, &w, guarded([p] { p.conferenceEnd.endConference(); }));
    QObject::connect(w.operatorLineButton, &QPushButton::clicked, &w, guarded([p, phone] { p.operatorLine.toggleOperatorLine(phone->text()); }));
    QObject::connect(w.listenAllButton, &QPushButton::clicked, &w, guarded([p] { p.modes.listenAll(); }));
    QObject::connect(w.talkAllButton, &QPushButton::clicked, &w, guarded([p] { p.modes.talkAll(); }));
    QObject::connect(w.chkMusic, &QCheckBox::toggled, &w, [p](bool on) { p.musicOnConnect.enabled = on; });
    QPushButton *button = w.operatorLineButton;
    // A nonzero tag shows the disconnect caption, 0 the connect one.
    QObject::connect(&p.operatorLine, &OperatorLine::opLineChanged, button,
                     [button](int tag) { button->setText(tag ? QStringLiteral("라인끊기") : QStringLiteral("라인연결")); });
}

} // namespace HostControls
