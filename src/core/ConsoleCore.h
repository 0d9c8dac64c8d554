#pragma once
// The composition root of the console's core: builds the link's side, the router
// and every handler, table and command, registers each subsystem's messages, and
// wires the few signals between them. Only the program's entry point, the tests
// and the benchmarks hold it; every part below gets just the parts it uses.
#include "control/CallControl.h"
#include "control/ConferenceEnd.h"
#include "control/ModeControl.h"
#include "control/MusicOnConnect.h"
#include "control/OperatorLine.h"
#include "control/QuestionCommands.h"
#include "control/QuestionQueue.h"
#include "monitor/Attendance.h"
#include "monitor/ConfViewHandler.h"
#include "monitor/ConferenceHeader.h"
#include "monitor/GridCommands.h"
#include "monitor/ListArrival.h"
#include "monitor/Operators.h"
#include "monitor/PartyTable.h"
#include "monitor/PartyUpdates.h"
#include "monitor/TalkSlot.h"
#include "control/ControlParts.h"
#include "monitor/ConsoleWindowParts.h"
#include "startup/BridgeConnection.h"
#include "startup/BridgeDirectory.h"
#include "startup/BridgeReadiness.h"
#include "startup/BridgeViewHandler.h"
#include "startup/ConsoleValues.h"
#include "startup/ControlReplyHandler.h"
#include "startup/ErrorReporter.h"
#include "startup/Reconnection.h"
#include "startup/Lifecycle.h"
#include "startup/LogPane.h"
#include "startup/LoginReplies.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"
#include "startup/StartupSequence.h"
#include "core/DialogSlots.h"
#include "entry/PartyEntry.h"
#include "vote/VoteBoard.h"
#include "vote/VoteRun.h"
#include "vote/VoteSetup.h"
#include "report/MeetingRecorder.h"
#include "startup/SliceClock.h"
#include "startup/GroupSend.h"
#include "base/LongWork.h"
#include "base/SlicedJobs.h"

class Dialogs;
class Settings;

class ConsoleCore
{
public:
    ConsoleCore(Dialogs &dialogs, Settings &settings, bool diagnostic);
    ~ConsoleCore();
    ConsoleCore(const ConsoleCore &) = delete;
    ConsoleCore &operator=(const ConsoleCore &) = delete;

    Dialogs &dialogs;
    Settings &settings;

    // startup/ and below
    ConsoleValues values;
    LogPane log;
    ErrorReporter reporter;
    RequestPath requests;
    BridgeReadiness readiness;
    // Work longer than a frame, in slices on the event loop, and the header's mark of it.
    LongWork longWork;
    SlicedJobs jobs{longWork};
    GroupSend groups{requests, dialogs, jobs};
    Router router;
    Lifecycle lifecycle;
    BridgeConnection connection;
    BridgeDirectory directory;
    BridgeViewHandler bridgeView;
    ControlReplyHandler controlReplies;
    LoginReplies loginReplies;
    Reconnection reconnection;

    // One clock reading per drain slice, for the attendance and the meeting's record.
    SliceClock sliceClock;

    // monitor/
    PartyTable table;
    ConferenceHeader header;
    Attendance attendance;
    Operators operators;
    PartyUpdates updates;
    ConfViewHandler confView;
    TalkSlot talkSlot;
    GridCommands grid;
    ListArrival listArrival;

    // control/
    CallControl calls;
    ModeControl modes;
    MusicOnConnect musicOnConnect;
    OperatorLine operatorLine;
    ConferenceEnd conferenceEnd;
    QuestionQueue questions;
    QuestionCommands questionCommands;

    // Where the commands below ask through the window's dialogs (plugged in by the widgets' root).
    PartyFormSlot partyForm;
    VoteSetupSlot voteSetupPrompt;
    FileViewerSlot resultsViewer;

    // vote/
    VoteBoard voteBoard;
    VoteSetup voteSetup;
    VoteRun voteRun;

    // entry/
    PartyEntry entry;

    // report/: what the meeting's report is made of, recorded as the console runs.
    MeetingRecorder report;

    // Whatever of the settings file the operator must see (Settings::startupError) goes
    // to the error reporter, to be shown in the box that opens before start-up.
    void reportSettingsError();

    // The start-up sequence against the bridge at this address.
    StartupSequence startup(const QString &address, quint16 port, StartupLimits limits = StartupLimits());

    // A fresh conference view begins: whatever showed the last one starts empty.
    void beginConferenceView();
    void onConferenceViewBegins(std::function<void()> listener) { m_viewResetListeners.push_back(std::move(listener)); }
    // The view now beginning rebuilds one that a lost link interrupted: what the
    // bridge still runs (a vote, the operator's picks) carries over.
    bool rebuildingView() const { return m_rebuildingView; }

    // windowClosing: the window is going; the link is closed and freed.
    void windowClosing();

    // What the console window and the host's controls bind to.
    ConsoleWindowParts windowParts();
    ControlParts controlParts();

private:
    StartupSequence::Outcome reconnectAttempt();
    void recordMeeting();
    static constexpr int kAttendanceSettleMs = 10000;

    std::vector<std::function<void()>> m_viewResetListeners;
    bool m_rebuildingView = false;
    // The operator's ticks and cursor, taken once per outage from the last whole table.
    bool m_picksHeld = false;
    QString m_bridgeAddress;
    quint16 m_bridgePort = 0;
};
