#pragma once
// The console window: black header with the conference name and count, the three
// tabs, the panel above the participant grid and the log pane. It binds to the
// core's parts and decides nothing of its own.
#include "monitor/ConsoleWindowParts.h"

#include <QWidget>

class MessageBoxes;
class QLabel;
class QPushButton;
class QTabWidget;
class QPlainTextEdit;
class QLineEdit;
class QCheckBox;
class QFrame;
class QTableView;
class PartyGridModel;
class PartyFilterModel;
class PartyFilter;
class FindBar;
class QModelIndex;
class PartyMenu;

class ConferenceWindow : public QWidget
{
    Q_OBJECT
public:
    ConferenceWindow(ConsoleWindowParts parts, MessageBoxes &boxes, QWidget *parent = nullptr);

    // The role switch: "A" gives the host view, anything else the participant view.
    void applyRole(bool host);

    QLabel *conferenceNameLabel = nullptr;
    QLabel *qtyconf = nullptr;
    QLabel *linkMark = nullptr;
    QPushButton *reconnectButton = nullptr; // "재접속": try again at once while the link is down
    QLabel *stateCounts = nullptr; // beside the count label; the link mark takes its place while the link is down
    QPushButton *ownDetailsButton = nullptr, *directoryButton = nullptr, *endButton = nullptr, *closeButton = nullptr;
    QTabWidget *tabs = nullptr;
    QWidget *participantsTab = nullptr, *questionsTab = nullptr, *voteTab = nullptr;
    QFrame *hostPanel = nullptr;
    QLineEdit *opPhone = nullptr;
    QPushButton *operatorLineButton = nullptr, *listenAllButton = nullptr, *talkAllButton = nullptr;
    QCheckBox *chkMusic = nullptr, *chkMent = nullptr;
    QTableView *partyGrid = nullptr;
    QPlainTextEdit *logView = nullptr;
    PartyGridModel *gridModel = nullptr;
    PartyFilterModel *filterModel = nullptr; // the grid's model while the find bar narrows it
    FindBar *findBar = nullptr;

    // Put there by whoever binds the host's commands (the grid's popup menu).
    PartyMenu *partyMenu = nullptr;

    // Closing without asking (a close request of the core, or after the operator agreed).
    void closeNow();

signals:
    // F4 alone, whatever control of this window has the focus (key preview).
    void f4Pressed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildTabs();
    void bindSession();
    void closeWindow();
    void setLinkMark(bool connected);
    void bindGrid();
    void fitColumns();
    void bindSelection();
    void applyFilter(const PartyFilter &filter);
    void updateShownCount();
    void showCursor(int tableRow);
    QModelIndex viewIndex(int tableRow, int column) const;
    int tableRow(const QModelIndex &viewIndex) const;

    ConsoleWindowParts m_p;
    MessageBoxes &m_boxes;
    QFrame *headerPanel = nullptr;
    bool m_closeAllowed = false;
    bool m_everConnected = false;
    bool m_filtered = false;
};
