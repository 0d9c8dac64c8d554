#include "ConsoleWindow.h"

#include "core/ConsoleCore.h"
#include "control/ui/HostControls.h"
#include "control/ui/PartyMenu.h"
#include "control/ui/QuestionTab.h"
#include "entry/PartyEntry.h"
#include "entry/ui/ParticipantDialog.h"
#include "entry/ui/DirectoryWindow.h"
#include "monitor/ui/ConferenceWindow.h"
#include "report/ui/ReportSaving.h"
#include "startup/ui/MessageBoxes.h"
#include "vote/VoteFolder.h"
#include "vote/VoteRun.h"
#include "vote/VoteSetup.h"
#include "vote/ui/DesktopFileViewer.h"
#include "vote/ui/VoteSetupDialogPrompt.h"
#include "vote/ui/VoteTab.h"

#include <QAction>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ConsoleWindow {

namespace {
// Participant entry lives as long as the window: the dialog that asks for the
// details and the commands that send them.
struct EntryBinding : QObject
{
    EntryBinding(ConsoleCore &core, ConferenceWindow &window)
        : QObject(&window), asker(&window), entry(core.table, core.requests, core.values, asker, core.dialogs)
    {
    }
    ParticipantDialogAsker asker;
    PartyEntry entry;
};

void bindEntry(ConsoleCore &core, ConferenceWindow &w, MessageBoxes &boxes)
{
    auto *b = new EntryBinding(core, w);
    ErrorReporter &reporter = core.reporter;
    auto guarded = [&reporter](auto work) { return [&reporter, work] { reporter.guard(work); }; };
    QObject::connect(w.bt_myinfo, &QPushButton::clicked, b, guarded([b] { b->entry.editOwnDetails(); }));
    QObject::connect(w.bt_party, &QPushButton::clicked, b, guarded([&core, &w, &boxes] {
                         DirectoryWindow::openDirectory(core.requests, core.values, core.settings, boxes, core.log, &w);
                     }));
    // The report is saved when the conference ends whichever view the console shows.
    auto *report = new ReportSaving(core.report, core.header, core.conferenceEnd, core.reporter, core.dialogs, w);
    if (!w.partyMenu) return;
    QObject::connect(w.partyMenu->menuAddParty, &QAction::triggered, b, guarded([b] { b->entry.addParticipant(); }));
    QObject::connect(w.partyMenu->menuEditParty, &QAction::triggered, b,
                     guarded([b] { b->entry.editCurrentParticipant(); }));
    QObject::connect(w.partyMenu->saveAttendance, &QAction::triggered, b, guarded([&core, &w] {
                         const QString name = Attendance::defaultFileName(core.header.confName(), QDate::currentDate());
                         const QString path = QFileDialog::getSaveFileName(&w, QStringLiteral("참석현황 저장"), name,
                                                                           QStringLiteral("CSV (*.csv)"));
                         if (!path.isEmpty()) core.attendance.save(path);
                     }));
    report->bind(*w.partyMenu->saveReport);
}
// The vote run lives as long as the window: it asks its setup through the window's
// dialog and opens results in the desktop's viewer.
struct VoteBinding : QObject
{
    VoteBinding(ConsoleCore &core, ConferenceWindow &window)
        : QObject(&window), setup(core.dialogs, VoteFolder::path()), prompt(setup, core.reporter, &window),
          run(core.requests, core.dialogs, core.log, core.voteBoard, prompt, viewer)
    {
        // Results beside the vote files: the program's folder, or the user's data folder
        // for an installed console.
        run.setResultsFolder(VoteFolder::path());
    }
    VoteSetup setup;
    VoteSetupDialogPrompt prompt;
    DesktopFileViewer viewer;
    VoteRun run;
};

void fillTab(QWidget *tab, QWidget *content)
{
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void bindQuestionsAndVotes(ConsoleCore &core, ConferenceWindow &w)
{
    fillTab(w.tab2, new QuestionTab(core.questions, core.questionCommands));
    auto *votes = new VoteBinding(core, w);
    fillTab(w.tab3, new VoteTab(core.voteBoard, votes->run, core.reporter));
    QPointer<VoteBinding> alive(votes);
    // A vote the bridge still runs survives a reconnection: only the bridge or the
    // operator's stop ends it.
    core.onConferenceViewBegins([alive, &core] {
        if (alive && !core.rebuildingView()) alive->run.resetForConferenceView();
    });
}
} // namespace

std::unique_ptr<ConferenceWindow> build(ConsoleCore &core, MessageBoxes &boxes)
{
    const bool host = core.values.launch.isHost();
    auto window = std::make_unique<ConferenceWindow>(core.windowParts(), boxes);
    window->applyRole(host);
    HostControls::bind(*window, core.controlParts(), host);
    bindEntry(core, *window, boxes);
    if (host) bindQuestionsAndVotes(core, *window);
    return window;
}

} // namespace ConsoleWindow
