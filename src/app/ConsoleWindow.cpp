#include "ConsoleWindow.h"

#include "app/ConsoleCore.h"
#include "control/ui/HostControls.h"
#include "control/ui/PartyMenu.h"
#include "entry/PartyEntry.h"
#include "entry/ui/TPopParty.h"
#include "entry/ui/TfmConf2.h"
#include "monitor/ui/TfmConf.h"
#include "startup/ui/MessageBoxes.h"

#include <QAction>
#include <QPushButton>

namespace ConsoleWindow {

namespace {
// Participant entry lives as long as the window: the dialog that asks for the
// details and the commands that send them.
struct EntryBinding : QObject
{
    EntryBinding(ConsoleCore &core, TfmConf &window)
        : QObject(&window), asker(&window), entry(core.table, core.requests, core.values, asker)
    {
    }
    PopPartyAsker asker;
    PartyEntry entry;
};

void bindEntry(ConsoleCore &core, TfmConf &w, MessageBoxes &boxes)
{
    auto *b = new EntryBinding(core, w);
    ErrorReporter &reporter = core.reporter;
    auto guarded = [&reporter](auto work) { return [&reporter, work] { reporter.guard(work); }; };
    QObject::connect(w.bt_myinfo, &QPushButton::clicked, b, guarded([b] { b->entry.bt_myinfoClick(); }));
    QObject::connect(w.bt_party, &QPushButton::clicked, b, guarded([&core, &w, &boxes] {
                         TfmConf2::bt_partyClick(core.requests, core.values, core.settings, boxes, core.log, &w);
                     }));
    if (!w.partyMenu) return;
    QObject::connect(w.partyMenu->menuAddParty, &QAction::triggered, b, guarded([b] { b->entry.menuAddPartyClick(); }));
    QObject::connect(w.partyMenu->menuEditParty, &QAction::triggered, b,
                     guarded([b] { b->entry.menuEditPartyClick(); }));
}
} // namespace

std::unique_ptr<TfmConf> build(ConsoleCore &core, MessageBoxes &boxes)
{
    const bool host = core.values.launch.isHost();
    auto window = std::make_unique<TfmConf>(core.windowParts(), boxes);
    window->applyRole(host);
    HostControls::bind(*window, core.controlParts(), host);
    bindEntry(core, *window, boxes);
    return window;
}

} // namespace ConsoleWindow
