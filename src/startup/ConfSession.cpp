/*
 * Joins the link, the message routing and the state the window shows. createLink wires the
 * socket's signals, onDataReady pops its queue, and ZEVWEB_Work passes each envelope to the
 * handler for its family; handlers work on the session they were given, and its setters emit what
 * the window follows. m_drainDepth is shared by several steps: while it is above zero, the link is
 * not freed at once, the count label is held back and a close request waits. Closing runs from
 * requestClose, which ends waits, through a single closeRequested, to FormClose, which closes the
 * link.
 */
#include "ConfSession.h"

#include "codec/Cp949.h"
#include "link/TWendLog.h"
#include "link/TzevSock.h"
#include "monitor/ConfViewHandler.h"
#include "monitor/Operators.h"
#include "monitor/PartyUpdates.h"
#include "control/ModeControl.h"
#include "startup/BridgeViewHandler.h"
#include "startup/ControlReplyHandler.h"
#include "startup/Dialogs.h"
#include "codec/TextUtil.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// The handlers get a reference to a session still being built: the members declared after them are
// not initialised yet, so their constructors must not read those.
ConfSession::ConfSession(Dialogs &dialogs, Settings &settings, bool diagnostic_, QObject *parent)
    : QObject(parent), diagnostic(diagnostic_), m_dialogs(dialogs), m_settings(settings),
      m_log(diagnostic_), m_reporter(dialogs, m_log), m_requests(m_log),
      m_bridgeView(std::make_unique<BridgeViewHandler>(*this)),
      m_controlReplies(std::make_unique<ControlReplyHandler>(*this)),
      m_confView(std::make_unique<ConfViewHandler>(*this)),
      m_partyUpdates(std::make_unique<PartyUpdates>(*this)), m_operators(std::make_unique<Operators>(*this))
{
    // Looks at m_sock on each call, so it stays valid when the link is replaced or closed.
    m_reporter.setDeferWhile([this] { return m_sock && m_sock->queueCount() > 0; });
}

ConfSession::~ConfSession()
{
    closeLink();
}

// An earlier link is closed first, so there is one at a time. The session owns the returned
// pointer, which is good until the next closeLink.
TzevSock *ConfSession::createLink(const QString &address, quint16 port)
{
    closeLink();
    m_sock = std::make_unique<TzevSock>(address, port);
    m_sock->setTraceFlag(diagnostic);
    connect(m_sock.get(), &TzevSock::dataReady, this, &ConfSession::onDataReady);
    // The window hears of the new state before progress wakes a wait.
    connect(m_sock.get(), &TzevSock::connectedChanged, this, [this](bool up) {
        emit linkStateChanged(up);
        emit progress();
    });
    connect(m_sock.get(), &TzevSock::linkError, this, &ConfSession::onLinkError);
    connect(m_sock.get(), &TzevSock::logLine, &m_log, &LogPane::Display);
    attachLink(m_sock.get());
    return m_sock.get();
}

void ConfSession::attachLink(LinkChannel *link)
{
    m_link = link;
    m_requests.setLink(link);
}

void ConfSession::closeLink()
{
    if (m_sock) {
        // Disconnecting first keeps signals raised by Close from coming back into the session.
        // Lines for the log still arrive, as their receiver is m_log.
        m_sock->disconnect(this);
        m_sock->Close();
    }
    // The request path must let go of the link before it is freed; a link attached by its owner
    // stays in place.
    if (m_link == m_sock.get()) attachLink(nullptr);
    // Inside a drain the link is still on the call stack (its data-ready signal):
    // it is freed once control has left it.
    if (m_drainDepth > 0)
        m_sock.release()->deleteLater();
    else
        m_sock.reset();
}

// The progress signal makes a wait test its condition again; the error alone does not end it.
void ConfSession::onLinkError(const QString &message)
{
    m_reporter.MyException(ConsoleError::general(message));
    emit progress();
}

void ConfSession::onDataReady()
{
    // A slice posted earlier can run after the link was closed.
    if (!m_sock) return;
    ++m_drainDepth;
    QByteArray envelope;
    int n = 0;
    QElapsedTimer slice;
    slice.start();
    // m_sock is tested on each turn because routing an envelope may close the link.
    while (m_sock && m_sock->PopData(envelope)) {
        ZEVWEB_Work(envelope);
        if (m_log.enabled()) m_log.Display(QString::number(n) + QStringLiteral(" : ") + Cp949::decode(envelope));
        // The clock is read at every 64th envelope, to keep its cost low: with 3 ms gone at 64 the
        // loop goes on, with 6 ms gone at 128 it stops if more are queued. A nested drain does not
        // stop early.
        ++n;
        // A burst is drained in slices of a few milliseconds, so the window repaints
        // and timers run in between; the link posts nothing new while envelopes wait.
        if ((n & 63) == 0 && m_drainDepth == 1 && slice.elapsed() >= kDrainSliceMs && m_sock &&
            m_sock->queueCount() > 0) {
            QMetaObject::invokeMethod(this, &ConfSession::onDataReady, Qt::QueuedConnection);
            break;
        }
    }
    --m_drainDepth;
    flushQtyconf();
    emit envelopeRouted();
    emit progress();
    // A close asked for during routing is announced here, once the outermost drain has left its
    // loop.
    if (m_drainDepth == 0 && m_closePosted && !m_closeEmitted) {
        m_closeEmitted = true;
        emit closeRequested();
    }
}

void ConfSession::flushQtyconf()
{
    if (!m_qtyDirty) return;
    // Cleared before the signal, so a change made by a receiver during a nested drain is not lost.
    m_qtyDirty = false;
    emit qtyconfChanged(m_qtyconf);
}

void ConfSession::ZEVWEB_Work(const QByteArray &envelope)
{
    if (TextUtil::trimmed(QByteArrayView(envelope)).isEmpty()) return;
    // Counted before parsing, so malformed envelopes are included and blank ones are not.
    ++m_routed;
    // A malformed envelope (no command, a bad number, fewer fields than its count)
    // is reported and dropped; the envelopes after it are routed as usual.
    m_reporter.guard([&] {
        m_fields.assign(envelope);
        const QByteArrayView command = m_fields.raw(2);
        // The family is the part before the first dot: "ACV.SA.ALTER" gives "ACV", and a command
        // without a dot is its own family.
        const qsizetype dot = command.indexOf('.');
        const QByteArrayView family = dot < 0 ? command : command.first(dot);
        if (m_log.enabled()) {
            m_log.Display(Cp949::decode(family) + QStringLiteral(" : ") + Cp949::decode(command));
            // A log line that cannot be written is reported; the envelope is still routed.
            m_reporter.guard([&] {
                TWendLog::appendLine(TWendLog::logFolder(), TWendLog::diagnosticName(),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd hhmmss")) +
                                         QStringLiteral(" : ") + Cp949::decode(envelope));
            });
        }
        if (family == "LS") return;
        if (family == "BV") return m_bridgeView->ZEVBV_Work(command, m_fields);
        if (family == "ACC") return m_controlReplies->ZEVACC_Work(command, m_fields);
        if (family == "ACV") return m_confView->ZEVACV_Work(command, m_fields);
        if (family == "-LS") {
            if (!m_closing)
                m_dialogs.error(QStringLiteral("해당 회의는 진행 할 수 없습니다. 관리자에게 문의 바랍니다."));
            requestClose();
            return;
        }
        if (m_log.enabled())
            m_log.Display(QStringLiteral("ERROR : ") + Cp949::decode(family) + QStringLiteral(" : ") +
                          Cp949::decode(command) + QStringLiteral(" : ") + Cp949::decode(envelope));
    });
}

// The condition is tested at the start, on each progress signal and once more at the end, so code
// that changes an awaited value should emit progress or the wait lasts until its deadline. False
// can mean either that time ran out or that the console is closing.
bool ConfSession::waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    if (condition()) return true;
    if (m_closing) return false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &ConfSession::progress, &loop, [&] {
        if (m_closing || condition()) loop.quit();
    });
    deadline.start(milliseconds);
    loop.exec();
    return condition();
}

void ConfSession::setConfName(const QString &name)
{
    if (name == m_confName) return;
    m_confName = name;
    emit confNameChanged(name);
}

void ConfSession::setQtyconf(const QString &text)
{
    m_qtyCount = -1; // whoever wrote the label last, the next recount writes it again
    if (text == m_qtyconf) return;
    m_qtyconf = text;
    // Inside a drain the label is told once, at the end of the slice.
    if (m_drainDepth > 0)
        m_qtyDirty = true;
    else
        emit qtyconfChanged(text);
}

void ConfSession::wk_PartyQty()
{
    // Called after every stored row: the text is only rebuilt when the count changed.
    if (tbParty.presentCount() == m_qtyCount && m_confSize == m_qtySize && !m_qtyconf.isEmpty()) return;
    // With 3 present and a size of "10" the label reads "3 / 10 명". setQtyconf resets m_qtyCount
    // to -1, so the count must be stored after the call; the other way round, each recount would
    // rebuild the text.
    setQtyconf(QString::number(tbParty.presentCount()) + QStringLiteral(" / ") + m_confSize + QStringLiteral(" 명"));
    m_qtyCount = tbParty.presentCount();
    m_qtySize = m_confSize;
}

void ConfSession::enableOperatorEntries()
{
    if (m_operatorEntries) return;
    m_operatorEntries = true;
    emit operatorEntriesEnabledChanged(true);
}

void ConfSession::musicOnConnect(const QString &partyId)
{
    if (chkMusic) ModeControl(*this).wk_SetMusic(partyId);
}

void ConfSession::setOpLineTag(int tag)
{
    if (tag == m_opLineTag) return;
    m_opLineTag = tag;
    emit opLineChanged(tag);
}

void ConfSession::TalkSlot1Click()
{
    // The value comes from the mark before it flips: mark 0 asks for "1" and becomes 1. The mark
    // shows what was last asked for, without waiting for an answer.
    const char *value = m_talkSlot == 0 ? "1" : "0";
    const QByteArray env =
        m_requests.envelope(Slot::ConfView, Request("ACV.SA.ALTER").arg("TalkerUpdatesEnabled").arg(value));
    m_talkSlot = m_talkSlot == 0 ? 1 : 0;
    emit talkSlotChanged(m_talkSlot);
    m_requests.sendEnvelope(env, RequestPath::Echo::Yes);
}

void ConfSession::menu_accPopup()
{
    m_editPartyEnabled = !tbParty.isEmpty();
}

void ConfSession::dgTitleClick(PartyColumn column)
{
    // Ascending needs the same column to be sorted descending now, so a third click returns to
    // descending.
    const bool ascending = tbParty.sortColumn() == column && !tbParty.sortAscending();
    tbParty.sortBy(column, ascending);
}

void ConfSession::toggleCurrentChk()
{
    if (tbParty.isEmpty()) return;
    tbParty.toggleChk(tbParty.currentPos());
    wk_PartyQty();
}

void ConfSession::resetConferenceView()
{
    voteRunning = false;
    // Emptied before the signal, so receivers find no old rows.
    tbParty.clear();
    emit conferenceViewReset();
}

// Later calls do nothing. The closing flag is set before progress, so a running wait sees it and
// quits. Within a drain the end of onDataReady sends the signal; otherwise it is posted, and
// m_closeEmitted stops a second one if a drain gets there first.
void ConfSession::requestClose()
{
    if (m_closePosted) return;
    m_closePosted = true;
    m_closing = true;
    emit progress();
    if (m_drainDepth == 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_closeEmitted) return;
                m_closeEmitted = true;
                emit closeRequested();
            },
            Qt::QueuedConnection);
}

// The flag comes first so that the final progress ends any wait still running.
void ConfSession::FormClose()
{
    m_closing = true;
    closeLink();
    emit progress();
}
