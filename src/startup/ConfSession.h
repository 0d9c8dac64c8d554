#pragma once
// The console's core: the console-wide values, the link, the router and the
// handlers of every message family, and the state the window shows. The window
// binds to it; everything here runs and is tested without widgets.
#include "link/LinkChannel.h"
#include "monitor/PartyTable.h"
#include "startup/BridgeDirectory.h"
#include "startup/ErrorReporter.h"
#include "codec/FieldList.h"
#include "startup/LaunchParams.h"
#include "startup/LogPane.h"
#include "startup/OperatorRecord.h"
#include "startup/RequestPath.h"

#include <QObject>
#include <functional>
#include <memory>

class Dialogs;
class Settings;
class TzevSock;
class BridgeViewHandler;
class ControlReplyHandler;
class ConfViewHandler;
class PartyUpdates;
class Operators;

class ConfSession : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kCaption = "Orvanta Conference Control v2.0.1.0";

    ConfSession(Dialogs &dialogs, Settings &settings, bool diagnostic, QObject *parent = nullptr);
    ~ConfSession() override;

    // --- console-wide values -------------------------------------------------
    const bool diagnostic;
    LaunchParams launch;
    QString bridgeId;
    QString confId;
    bool conferenceListFlag = false;
    BridgeDirectory directory;
    OperatorRecord FACCOper;
    bool voteRunning = false;

    Dialogs &dialogs() { return m_dialogs; }
    Settings &settings() { return m_settings; }
    LogPane &log() { return m_log; }
    ErrorReporter &reporter() { return m_reporter; }
    RequestPath &requests() { return m_requests; }
    const FieldList &fields() const { return m_fields; }

    // --- the link --------------------------------------------------------------
    // Creates the real link to the bridge (not connected yet).
    TzevSock *createLink(const QString &address, quint16 port);
    // Uses a link the caller owns (tests record what is sent).
    void attachLink(LinkChannel *link);
    LinkChannel *link() const { return m_link; }
    TzevSock *sock() const { return m_sock.get(); }
    bool linkConnected() const { return m_link && m_link->isConnected(); }
    void closeLink();

    // --- routing -----------------------------------------------------------------
    void onDataReady();                    // drains the link's queue
    void ZEVWEB_Work(const QByteArray &envelope); // routes one envelope; reports and drops a bad one
    quint64 routedCount() const { return m_routed; }

    // --- waits -------------------------------------------------------------------
    // Processes events until the condition holds, the time is up or the console is
    // closing; blocks on events rather than spinning.
    bool waitUntil(const std::function<bool()> &condition, int milliseconds);

    // --- window state ------------------------------------------------------------
    const QString &confName() const { return m_confName; }
    const QString &qtyconf() const { return m_qtyconf; }
    const QString &confSize() const { return m_confSize; }
    void setConfName(const QString &name);
    void setQtyconf(const QString &text);
    void setConfSize(const QString &size) { m_confSize = size; }

    // A fresh conference view begins: vote state and participant rows are emptied.
    void resetConferenceView();

    // Close request: takes effect after the current drain.
    void requestClose();
    bool closing() const { return m_closing; }
    // FormClose: closes and frees the link.
    void FormClose();

    ConfViewHandler &confView() { return *m_confView; }

    // --- the conference view -----------------------------------------------------
    PartyTable tbParty;
    PartyUpdates &partyUpdates() { return *m_partyUpdates; }
    Operators &operators() { return *m_operators; }
    int partyCount() const { return int(tbParty.size()); }

    // wk_PartyQty: "n / size 명" from the kept present count; O(1).
    void wk_PartyQty();

    // The five operator-dependent entries, unlocked once for the life of the window.
    bool operatorEntriesEnabled() const { return m_operatorEntries; }
    void enableOperatorEntries();

    // "접속시뮤직": a participant who joins is sent to music.
    bool chkMusic = false;
    // "시작시멘트안내": never shown or ticked; its state travels with listen-mode requests.
    bool chkMent = false;
    void musicOnConnect(const QString &partyId);

    // The operator line button's tag: 0 "라인연결", 1 "라인끊기" (what the console last asked for).
    int opLineTag() const { return m_opLineTag; }
    void setOpLineTag(int tag);

    // The talk-slot switch: asks the server to start or stop talker updates.
    int talkSlotMark() const { return m_talkSlot; }
    void TalkSlot1Click();

    // The popup menu is opening: "참석자 수정" follows whether the table has rows.
    void menu_accPopup();
    bool menuEditPartyEnabled() const { return m_editPartyEnabled; }

    // A title click: the first click on a column sorts it descending, the next ascending.
    void dgTitleClick(PartyColumn column);
    // Double click, Space or F1 on the grid: toggles the current row's mark.
    void toggleCurrentChk();

signals:
    void progress();                 // something a wait may be waiting for changed
    void confNameChanged(const QString &name);
    void qtyconfChanged(const QString &text);
    void linkStateChanged(bool connected);
    void closeRequested();
    void conferenceViewReset();
    void operatorEntriesEnabledChanged(bool enabled);
    void opLineChanged(int tag);
    void talkSlotChanged(int mark);
    void envelopeRouted();           // after every drain (for counters in tests and benchmarks)

private:
    void onLinkError(const QString &message);
    void flushQtyconf();
    static constexpr int kDrainSliceMs = 5;

    Dialogs &m_dialogs;
    Settings &m_settings;
    LogPane m_log;
    ErrorReporter m_reporter;
    RequestPath m_requests;
    FieldList m_fields;
    std::unique_ptr<TzevSock> m_sock;
    LinkChannel *m_link = nullptr;
    std::unique_ptr<BridgeViewHandler> m_bridgeView;
    std::unique_ptr<ControlReplyHandler> m_controlReplies;
    std::unique_ptr<ConfViewHandler> m_confView;
    std::unique_ptr<PartyUpdates> m_partyUpdates;
    std::unique_ptr<Operators> m_operators;
    bool m_operatorEntries = false;
    int m_opLineTag = 0;
    int m_talkSlot = 0;
    bool m_editPartyEnabled = false;
    QString m_confName, m_qtyconf, m_confSize;
    int m_qtyCount = -1;
    bool m_qtyDirty = false;
    QString m_qtySize;
    bool m_closing = false;
    bool m_closePosted = false;
    bool m_closeEmitted = false;
    quint64 m_routed = 0;
    int m_drainDepth = 0;
};
