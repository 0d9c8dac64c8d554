/*
 * Assembles the console window and connects its controls to the core. build applies the role,
 * binds the host and entry controls and, for a host, fills the question and vote tabs. What the
 * core has to call back into is held by binding objects that are children of the window: they plug
 * themselves in when made and unplug when the window is destroyed. The core must therefore outlive
 * the window.
 */
#include "ConsoleWindow.h"

#include "base/ConsoleError.h"
#include "core/ConsoleCore.h"
#include "control/ui/HostControls.h"
#include "control/ui/PartyMenu.h"
#include "control/ui/QuestionTab.h"
#include "entry/ui/ParticipantDialog.h"
#include "entry/ui/DirectoryWindow.h"
#include "monitor/ui/ConferenceWindow.h"
#include "report/ui/ReportSaving.h"
#include "startup/ui/MessageBoxes.h"
#include "vote/ui/DesktopFileViewer.h"
#include "vote/ui/VoteSetupDialogPrompt.h"
#include "vote/ui/VoteTab.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace ConsoleWindow {

namespace {
// The participant dialog is the window's: plugged into the core's entry commands
// while the window lives.
struct EntryBinding : QObject
{
    EntryBinding(ConsoleCore &core, ConferenceWindow &window) : QObject(&window), core(core), asker(&window)
    {
        core.partyForm.plug(&asker);
    }
    // The body of a destructor runs before the members are destroyed, so the core lets go of the
    // asker while it still exists.
    ~EntryBinding() override { core.partyForm.plug(nullptr); }
    ConsoleCore &core;
    ParticipantDialogAsker asker;
};

void bindEntry(ConsoleCore &core, ConferenceWindow &w, MessageBoxes &boxes)
{
    // Serves as the context of the connections below as well: they are cut when it is destroyed
    // with the window, so their captures are not used afterwards.
    auto *b = new EntryBinding(core, w);
    ErrorReporter &reporter = core.reporter;
    // Wraps a piece of work so that a click runs it inside the reporter's guard. The work is
    // copied into the returned lambda, since the parameter is gone by the time of the click; the
    // reporter is held by reference and belongs to the core.
    auto guarded = [&reporter](auto work) { return [&reporter, work] { reporter.guard(work); }; };
    QObject::connect(w.ownDetailsButton, &QPushButton::clicked, b, guarded([&core] { core.entry.editOwnDetails(); }));
    QObject::connect(w.directoryButton, &QPushButton::clicked, b, guarded([&core, &w, &boxes] {
                         DirectoryWindow::openDirectory(core.requests, core.values, core.settings, boxes, core.log, core.groups,
                                                        &w);
                     }));
    // The report is saved when the conference ends whichever view the console shows.
    auto *report = new ReportSaving(core.report, core.header, core.conferenceEnd, core.reporter, core.dialogs, w);
    // What follows hangs on the party menu. A window without one already has its two buttons and
    // the saving of the report at this point.
    if (!w.partyMenu) return;
    QObject::connect(w.partyMenu->addParticipantAction, &QAction::triggered, b, guarded([&core] { core.entry.addParticipant(); }));
    QObject::connect(w.partyMenu->editParticipantAction, &QAction::triggered, b,
                     guarded([&core] { core.entry.editCurrentParticipant(); }));
    QObject::connect(w.partyMenu->saveAttendance, &QAction::triggered, b, guarded([&core, &w] {
                         const QString name = Attendance::defaultFileName(core.header.confName(), QDate::currentDate());
                         const QString path = QFileDialog::getSaveFileName(&w, QStringLiteral("참석현황 저장"), name,
                                                                           QStringLiteral("CSV (*.csv)"));
                         // An empty path means the file dialog was cancelled.
                         if (path.isEmpty()) return;
                         // A failure reaches the callback as text, not as an exception, so the
                         // guard around the click does not see it and it is reported by hand. An
                         // empty text means there is nothing to report.
                         core.attendance.saveInBackground(path, core.longWork, &w, [&core](const QString &failure) {
                             if (!failure.isEmpty()) core.reporter.report(ConsoleError::inOut(failure));
                         });
                     }));
    report->bind(*w.partyMenu->saveReport);
}
// The vote's setup dialog and the desktop's viewer for results: plugged into the
// core's vote run while the window lives.
struct VoteBinding : QObject
{
    VoteBinding(ConsoleCore &core, ConferenceWindow &window)
        : QObject(&window), core(core), prompt(core.voteSetup, core.reporter, &window)
    {
        core.voteSetupPrompt.plug(&prompt);
        core.resultsViewer.plug(&viewer);
    }
    ~VoteBinding() override
    {
        // Both are unplugged before the prompt and the viewer, which are members, are destroyed.
        core.voteSetupPrompt.plug(nullptr);
        core.resultsViewer.plug(nullptr);
    }
    ConsoleCore &core;
    VoteSetupDialogPrompt prompt;
    DesktopFileViewer viewer;
};

void fillTab(QWidget *tab, QWidget *content)
{
    // Building the layout on the tab installs it, and adding the content makes it the tab's child,
    // so the tab deletes it. Zero margins let it fill the tab to the edges.
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void bindQuestionsAndVotes(ConsoleCore &core, ConferenceWindow &w)
{
    fillTab(w.questionsTab, new QuestionTab(core.questions, core.questionCommands));
    // Not kept in a variable: its constructor makes it a child of the window, which deletes it and
    // so unplugs it.
    new VoteBinding(core, w);
    fillTab(w.voteTab, new VoteTab(core.voteBoard, core.voteRun, core.reporter));
    // A vote the bridge still runs survives a reconnection: only the bridge or the
    // operator's stop ends it.
    core.onConferenceViewBegins([&core] {
        // The callback is handed to the core and captures nothing of the window, so it does not
        // depend on the window's lifetime.
        if (!core.rebuildingView()) core.voteRun.resetForConferenceView();
    });
}
} // namespace

std::unique_ptr<ConferenceWindow> build(ConsoleCore &core, MessageBoxes &boxes)
{
    // Read once and used for all the steps below, so the launch parameters must be in the core
    // before this is called.
    const bool host = core.values.launch.isHost();
    auto window = std::make_unique<ConferenceWindow>(core.windowParts(), boxes);
    window->applyRole(host);
    HostControls::bind(*window, core.controlParts(), host);
    bindEntry(core, *window, boxes);
    if (host) bindQuestionsAndVotes(core, *window);
    return window;
}

} // namespace ConsoleWindow
