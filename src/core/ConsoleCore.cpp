#include "ConsoleCore.h"

#include "base/ConsoleError.h"
#include "link/LinkChannel.h"
#include "startup/Settings.h"
#include "vote/VoteFolder.h"
#include "vote/VoteNumbers.h"
#include "wire/Commands.h"

#include <QScopedValueRollback>
#include <QTimer>

ConsoleCore::ConsoleCore(Dialogs &dialogs_, Settings &settings_, bool diagnostic)
    : dialogs(dialogs_), settings(settings_), log(diagnostic), reporter(dialogs_, log), requests(log),
      router(reporter, log), connection(router, requests, reporter, log, lifecycle, diagnostic),
      bridgeView(requests, directory, values, dialogs_, lifecycle), controlReplies(requests, values),
      loginReplies(dialogs_, lifecycle), reconnection(connection, lifecycle, dialogs_), header(table), attendance(table, Attendance::Clock([this] { return sliceClock.reading(); })), operators(table), updates(table, operators),
      confView(requests, table, updates, operators, header), talkSlot(requests, dialogs_), grid(table),
      calls(requests, groups, table, dialogs_), modes(requests, groups, table, dialogs_), musicOnConnect(modes),
      operatorLine(requests, table, operators, settings_, values, dialogs_),
      conferenceEnd(requests, table, header, values, dialogs_, lifecycle, calls), questions(table),
      questionCommands(requests, dialogs_, table, questions),
      voteSetup(dialogs_, VoteFolder::path()), voteRun(requests, dialogs_, log, voteBoard, voteSetupPrompt, resultsViewer),
      entry(table, requests, values, partyForm, dialogs_), report(table, attendance, header, sliceClock)
{
    // Results beside the vote files: the program's folder, or the user's data folder
    // for an installed console.
    voteRun.setResultsFolder(VoteFolder::path());
    values.diagnostic = diagnostic;
    for (const QString &problem : settings.problems()) log.show(problem);
    reconnection.setEnabled(settings.reconnect());
    readiness.setReconnects(settings.reconnect());
    connection.setSilenceTimeoutMs(settings.silenceTimeoutMs());
    readiness.setLinkProbe([this] { return connection.linkConnected(); });
    // Each link starts with no keys: a fresh connection is not ready until its logins are answered.
    readiness.setKeyProbe([this](int slot) {
        const LinkChannel *link = connection.link();
        return link && !link->key(slot).isEmpty();
    });
    requests.setReadiness(&readiness);
    QObject::connect(&longWork, &LongWork::markChanged, &header, &ConferenceHeader::setProgress);
    QObject::connect(&connection, &BridgeConnection::linkStateChanged, &listArrival, [this](bool up) {
        if (!up) readiness.linkLost();
    });
    // The console's own closes (the login watch giving up, a new attempt's link, the
    // window going) tell no link state: the table is no longer the bridge's all the same.
    QObject::connect(&connection, &BridgeConnection::linkClosed, &listArrival,
                     [this](quint64, qsizetype) { readiness.linkLost(); });
    reconnection.setAttempt([this] { return reconnectAttempt(); });

    loginReplies.registerWith(router);
    bridgeView.registerWith(router);
    controlReplies.registerWith(router);
    router.registerCommand(Wire::Command::OperatorAttributes,
                           [this](QByteArrayView, const FieldList &f) { operators.onOperatorReply(f); });
    confView.registerWith(router);
    confView.onListPage([this](int page, int pageCount) { listArrival.pageArrived(page, pageCount); });
    QObject::connect(&listArrival, &ListArrival::complete, &listArrival, [this] {
        readiness.listArrived();
        confView.forgetPicks();
        m_picksHeld = false;
    });
    confView.onPartyJoined([this](const QString &id, const QString &name) { musicOnConnect.partyJoined(id, name); });
    router.registerCommand(Wire::Command::QuestionQueue,
                           [this](QByteArrayView, const FieldList &f) { questions.onQueueMessage(f); });
    router.registerCommand(Wire::Command::VoteState,
                           [this](QByteArrayView, const FieldList &f) { voteBoard.onVoteMessage(f); });

    // The count label is told once per drain slice, not once per envelope.
    header.setDeferWhile([this] { return connection.draining(); });
    QObject::connect(&connection, &BridgeConnection::drainFinished, &header, &ConferenceHeader::flush);
    recordMeeting();
}

// The report's record follows what the table, the question queue and the vote board
// already announce; each change is stamped with the drain slice's one clock reading.
void ConsoleCore::recordMeeting()
{
    sliceClock.setSliceWhile([this] { return connection.draining(); });
    QObject::connect(&connection, &BridgeConnection::drainFinished, &report, [this] {
        report.samplePresence();
        sliceClock.sliceEnded();
    });
    table.setTalkerListener([this](const PartyRow &row, bool talking) { report.talkerChanged(row, talking); });
    // Talk and attendance stop where the console stopped seeing: when the link went.
    QObject::connect(&connection, &BridgeConnection::linkStateChanged, &report, [this](bool up) {
        if (up)
            report.linkUp();
        else
            report.linkLost();
    });
    confView.onConferenceStart([this](const QDateTime &startedAt) { report.conferenceStartSent(startedAt); });
    table.setLeaveListener([this](const PartyRow &row) { report.rowLeft(row); });
    QObject::connect(&questions, &QuestionQueue::wasReset, &report, [this] {
        std::vector<QueuedQuestioner> queue;
        queue.reserve(size_t(questions.size()));
        for (qsizetype i = 0; i < questions.size(); ++i)
            queue.push_back({questions.at(i).PartyId, questions.at(i).PartyName, questions.at(i).UserDefined});
        report.queueReplaced(queue);
    });
    QObject::connect(&questionCommands, &QuestionCommands::changed, &report, [this] {
        const QuestionCommands &q = questionCommands;
        report.questionCommands({q.nowId(), q.nowName(), q.nowCompany()}, q.periodOpen());
    });
    auto answers = [this] {
        std::vector<VoteAnswer> a;
        const qint64 total = voteBoard.table().total();
        for (const VoteRow &r : voteBoard.table().rows())
            a.push_back({r.no_seq, r.ChoiceText, r.ChoiceCount, VoteNumbers::shareHundredths(r.ChoiceCount, total)});
        return a;
    };
    // A configuration replaces the vote table whole; a count message updates it.
    QObject::connect(&voteBoard.table(), &VoteTable::wasReset, &report, [this, answers] {
        if (!voteBoard.question().isEmpty()) report.voteConfigured(voteBoard.question(), answers());
    });
    QObject::connect(&voteBoard, &VoteBoard::countsApplied, &report, [this, answers] {
        report.voteCounted(voteBoard.finalReported(), voteBoard.notVoted(), answers());
    });
    lifecycle.setEndNotice([this] {
        report.conferenceEnded();
        return conferenceEnd.conferenceEnded();
    });
}

ConsoleCore::~ConsoleCore()
{
    table.setPresentCountListener({});
    table.setTalkerListener({});
    table.setLeaveListener({});
}

void ConsoleCore::reportSettingsError()
{
    const QString error = settings.startupError();
    if (!error.isEmpty()) reporter.report(ConsoleError::inOut(error));
}

StartupSequence ConsoleCore::startup(const QString &address, quint16 port, StartupLimits limits)
{
    m_bridgeAddress = address;
    m_bridgePort = port;
    StartupSequence s({connection, requests, values, directory, dialogs, log, lifecycle}, address, port, limits);
    s.onConferenceViewBegins = [this] { beginConferenceView(); };
    s.onStep = [this](const QString &step) {
        // Once subscribed, the list is what the operator waits for; its first page ends the wait.
        header.setActivity(step);
    };
    return s;
}

StartupSequence::Outcome ConsoleCore::reconnectAttempt()
{
    // The fresh list puts the operator's ticks and cursor back on whoever is still there.
    // They are taken at the outage's first attempt only: a later attempt would find the
    // table an earlier one emptied.
    if (!m_picksHeld) {
        confView.restorePicksFromNextList(table.picks());
        m_picksHeld = true;
    }
    attendance.holdOverRebuild();
    StartupSequence s = startup(m_bridgeAddress, m_bridgePort);
    s.reconnecting = true;
    StartupSequence::Outcome outcome;
    {
        const QScopedValueRollback<bool> rebuilding(m_rebuildingView, true);
        outcome = s.run();
    }
    // The fresh states arrive right after the list: who is not back by then has gone.
    if (outcome == StartupSequence::Outcome::Running)
        QTimer::singleShot(kAttendanceSettleMs, &reconnection, [this] { attendance.settleAfterRebuild(); });
    else
        attendance.settleAfterRebuild();
    return outcome;
}

void ConsoleCore::beginConferenceView()
{
    readiness.listArriving();
    listArrival.begin();
    table.clear();
    report.viewBegins(m_rebuildingView);
    questions.clear();
    for (const auto &listener : m_viewResetListeners) listener();
}

void ConsoleCore::windowClosing()
{
    lifecycle.markClosing();
    connection.closeLink();
}

ConsoleWindowParts ConsoleCore::windowParts()
{
    return {values, reporter, log, table, header, connection, lifecycle, grid, reconnection, [this] { windowClosing(); }};
}

ControlParts ConsoleCore::controlParts()
{
    return {values, reporter, log, grid, talkSlot, operators, calls, modes, musicOnConnect, operatorLine, conferenceEnd};
}
