/*
 * Sends the vote's requests to the bridge and keeps the flags behind the buttons. Configuring
 * enables the start, starting enables the stop, and sending the release that follows a stop
 * enables the results. That release stays pending until a short timer or the next command's
 * flushRelease sends it. Readiness is tested before a dialog opens and again after it closes.
 * Results are built on demand from the board's table, either as text added to the day's file or as
 * CSV.
 */
#include "VoteRun.h"

#include "startup/BridgeReadiness.h"
#include "startup/Dialogs.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "vote/FileViewer.h"
#include "vote/VoteBoard.h"
#include "vote/VoteCsv.h"
#include "vote/VoteResults.h"
#include "vote/VoteSetupPrompt.h"
#include "wire/Requests.h"

#include <QDir>
#include <QTimer>

using Echo = RequestPath::Echo;

// Keeps references only, so the six collaborators must outlive this object.
VoteRun::VoteRun(RequestPath &requests, Dialogs &dialogs, LogPane &log, VoteBoard &board,
                 VoteSetupPrompt &prompt, FileViewer &viewer, QObject *parent)
    : QObject(parent), m_requests(requests), m_dialogs(dialogs), m_log(log), m_board(board), m_prompt(prompt),
      m_viewer(viewer)
{
}

QString VoteRun::startCaption() const
{
    // The mark is never set back to 0, so the caption stays at the second form after the first
    // confirmed start.
    return m_startMark == 0 ? QStringLiteral("투표시작") : QStringLiteral("다시투표");
}

void VoteRun::flushRelease()
{
    // A request that follows a stop never overtakes the release the bridge expects first.
    if (m_releasePending) sendRelease();
}

void VoteRun::configureVote()
{
    if (m_running) {
        m_dialogs.error(QStringLiteral("투표가 현재 진행중입니다. 재 설정할수 없습니다."));
        return;
    }
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    flushRelease();
    m_requests.send(Slot::Control, Wire::Requests::voteAcquire(), Echo::No);
    const std::optional<VoteForm> form = m_prompt.exec();
    if (!form) return;
    const QStringList answers = form->keptAnswers();
    // A form with blank answers only ends here without a message; no configuration is sent and the
    // start button keeps its state.
    if (answers.isEmpty()) return;
    // The dialog refuses these already; the envelope must never carry them whatever the source.
    const QString refusal = form->refusal();
    if (!refusal.isEmpty()) {
        m_dialogs.error(refusal);
        return;
    }
    // The link may have gone while the setup dialog was open.
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    flushRelease();
    m_requests.send(Slot::Control, Wire::Requests::voteConfigure(form->wireQuestion(), answers), Echo::Yes);
    m_startEnabled = true;
    emit changed();
}

void VoteRun::startVote()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const bool first = m_startMark == 0;
    if (!m_dialogs.ask(first ? QStringLiteral("투표를 시작하시겠습니까?") : QStringLiteral("투표를 다시 하도록 하겠습니까?"),
                       Dialogs::Default::Yes))
        return;
    // Nothing changes for a start the bridge never heard of.
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    if (first) {
        m_startMark = 1;
        m_running = true;
    }
    flushRelease();
    m_requests.send(Slot::Control, Wire::Requests::voteStart(), Echo::No);
    m_stopEnabled = true;
    emit changed();
}

void VoteRun::stopVote()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // Ending the vote defaults to No, whereas starting defaults to Yes, so a stray Enter does not
    // stop it.
    if (!m_dialogs.ask(QStringLiteral("투표세션을 종료 하시겠습니까?"), Dialogs::Default::No)) return;
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    flushRelease();
    m_requests.send(Slot::Control, Wire::Requests::voteStop(), Echo::No);
    m_running = false;
    // The release follows after a short pause, without holding up the window.
    m_releasePending = true;
    // The timer is bound to this object and does not fire once it is destroyed. The flag is tested
    // again because a command in between may already have flushed the release, which would
    // otherwise go out twice.
    QTimer::singleShot(1, this, [this] {
        if (m_releasePending) sendRelease();
    });
    emit changed();
}

void VoteRun::sendRelease()
{
    // Cleared before sending, so a flush reached from a changed() handler finds nothing due.
    m_releasePending = false;
    m_requests.send(Slot::Control, Wire::Requests::voteRelease(), Echo::No);
    m_resultEnabled = true;
    emit changed();
}

QString VoteRun::resultsFolder() const
{
    // The working folder is looked up at each call, so a later change of it moves the results too.
    return m_resultsFolder.isEmpty() ? QDir::currentPath() : m_resultsFolder;
}

void VoteRun::showResults()
{
    const VoteTable &table = m_board.table();
    if (table.isEmpty()) return;
    const QByteArray block = VoteResults::block(m_board.question(), table, m_locale);
    const QString path = VoteResults::append(resultsFolder(), m_clock().date(), block);
    // By now the block is already in the file; a viewer that does not start costs only a log line.
    if (!m_viewer.open(path))
        m_log.show(QStringLiteral("투표결과 파일을 열 프로그램을 실행할 수 없습니다: ") +
                      QDir::toNativeSeparators(path));
}

bool VoteRun::hasResults() const
{
    return !m_board.table().isEmpty();
}

QString VoteRun::defaultCsvName() const
{
    // The clock is read here and again in writeCsv, so the time in the name can be earlier than
    // the one inside the file.
    return QDir(resultsFolder()).filePath(VoteCsv::defaultFileName(m_clock()));
}

void VoteRun::writeCsv(const QString &path)
{
    VoteCsv::write(path, VoteCsv::encode(m_board.question(), m_board.table(), m_clock()));
}

void VoteRun::resetForConferenceView()
{
    // The start mark, the button states and a release still due are left as they are.
    m_running = false;
    m_board.clearStatus();
    emit changed();
}
