#include "ConferenceWindow.h"

#include "monitor/ConferenceHeader.h"
#include "monitor/GridCommands.h"
#include "monitor/PartyTable.h"
#include "monitor/ui/FindBar.h"
#include "monitor/ui/PartyCellDelegate.h"
#include "monitor/ui/PartyFilterModel.h"
#include "monitor/ui/PartyGridModel.h"
#include "startup/BridgeConnection.h"
#include "startup/ConsoleValues.h"
#include "startup/ErrorReporter.h"
#include "startup/Lifecycle.h"
#include "startup/LogPane.h"
#include "startup/Reconnection.h"
#include "startup/ui/MessageBoxes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

#include <optional>

namespace {
QFont gulim(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel *headerLabel(QWidget *parent, const QString &text, const QString &color, QRect geometry, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    l->setFont(gulim(12));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    l->setGeometry(geometry);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}
} // namespace

ConferenceWindow::ConferenceWindow(ConsoleWindowParts parts, MessageBoxes &boxes, QWidget *parent)
    : QWidget(parent), m_p(std::move(parts)), m_boxes(boxes)
{
    setWindowTitle(QStringLiteral("컨퍼런스"));
    // A fixed dialog frame without the title bar's close box: closing goes through "닫기".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(gulim(13));
    setFixedSize(752, 638);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    layout->addWidget(headerPanel);
    buildTabs();
    layout->addWidget(tabs, 1);

    logView = new QPlainTextEdit(this);
    logView->setReadOnly(true);
    logView->setObjectName(QStringLiteral("logView"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    logView->setFont(tahoma);
    logView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0000FF; color: white; }"));
    logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView->setFixedHeight(m_p.values.diagnostic ? 120 : 0);
    logView->setVisible(m_p.values.diagnostic);
    layout->addWidget(logView);

    m_boxes.setParentWindow(this);
    bindSession();
    bindGrid();
    // Key preview: F4 reaches the window whatever control has the focus.
    qApp->installEventFilter(this);
    tabs->setCurrentIndex(0);
}

void ConferenceWindow::buildHeader()
{
    headerPanel = new QFrame(this);
    headerPanel->setObjectName(QStringLiteral("headerPanel"));
    headerPanel->setFixedHeight(47);
    headerPanel->setStyleSheet(QStringLiteral("QFrame#headerPanel { background: black; }"));
    headerLabel(headerPanel, QStringLiteral("회의명 : "), QStringLiteral("silver"), {53, 10, 48, 14}, Qt::AlignRight);
    conferenceNameLabel = headerLabel(headerPanel, QString(), QStringLiteral("yellow"), {105, 10, 330, 14}, Qt::AlignLeft);
    conferenceNameLabel->setObjectName(QStringLiteral("conferenceNameLabel"));
    headerLabel(headerPanel, QStringLiteral("현재참석자수 : "), QStringLiteral("silver"), {17, 28, 84, 14}, Qt::AlignRight);
    qtyconf = headerLabel(headerPanel, QString(), QStringLiteral("white"), {105, 28, 140, 14}, Qt::AlignLeft);
    qtyconf->setObjectName(QStringLiteral("qtyconf"));
    stateCounts = headerLabel(headerPanel, QString(), QStringLiteral("#A0C8FF"), {250, 28, 255, 14}, Qt::AlignLeft);
    stateCounts->setObjectName(QStringLiteral("stateCounts"));
    linkMark = headerLabel(headerPanel, QStringLiteral("● 서버 연결 끊김"), QStringLiteral("#FF4040"), {250, 28, 180, 14},
                           Qt::AlignLeft);
    linkMark->setObjectName(QStringLiteral("linkMark"));
    linkMark->setGeometry(250, 28, 250, 14);
    linkMark->hide();

    auto button = [this](const QString &name, const QString &text, QRect g) {
        auto *b = new QPushButton(text, headerPanel);
        b->setObjectName(name);
        b->setGeometry(g);
        b->setFont(gulim(12));
        return b;
    };
    ownDetailsButton = button(QStringLiteral("ownDetailsButton"), QStringLiteral("정보수정"), {342, 12, 75, 25});
    directoryButton = button(QStringLiteral("directoryButton"), QStringLiteral("참석자명단"), {508, 12, 86, 25});
    endButton = button(QStringLiteral("endButton"), QStringLiteral("회의종료"), {599, 12, 75, 25});
    closeButton = button(QStringLiteral("closeButton"), QStringLiteral("닫기"), {680, 12, 62, 25});
    connect(closeButton, &QPushButton::clicked, this, &ConferenceWindow::closeWindow);
    reconnectButton = button(QStringLiteral("reconnectButton"), QStringLiteral("재접속"), {440, 6, 60, 20});
    reconnectButton->hide();
}

void ConferenceWindow::buildTabs()
{
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    tabs->tabBar()->setFont(tahoma);
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 122px; height: 23px; }"));

    participantsTab = new QWidget;
    auto *t1 = new QVBoxLayout(participantsTab);
    t1->setContentsMargins(0, 0, 0, 0);
    t1->setSpacing(0);
    hostPanel = new QFrame(participantsTab);
    hostPanel->setObjectName(QStringLiteral("hostPanel"));
    hostPanel->setFixedHeight(34);
    auto *label4 = new QLabel(QStringLiteral("관리자전화번호:"), hostPanel);
    label4->setGeometry(8, 8, 88, 16);
    opPhone = new QLineEdit(hostPanel);
    opPhone->setObjectName(QStringLiteral("opPhone"));
    opPhone->setAlignment(Qt::AlignCenter);
    opPhone->setGeometry(100, 5, 121, 23);
    operatorLineButton = new QPushButton(QStringLiteral("라인연결"), hostPanel);
    operatorLineButton->setObjectName(QStringLiteral("operatorLineButton"));
    operatorLineButton->setGeometry(225, 4, 72, 25);
    chkMent = new QCheckBox(QStringLiteral("시작시멘트안내"), hostPanel);
    chkMent->setObjectName(QStringLiteral("chkMent"));
    chkMent->hide();
    chkMusic = new QCheckBox(QStringLiteral("접속시뮤직"), hostPanel);
    chkMusic->setObjectName(QStringLiteral("chkMusic"));
    chkMusic->setGeometry(493, 8, 84, 17);
    listenAllButton = new QPushButton(QStringLiteral("전체듣기"), hostPanel);
    listenAllButton->setObjectName(QStringLiteral("listenAllButton"));
    listenAllButton->setGeometry(585, 3, 62, 25);
    talkAllButton = new QPushButton(QStringLiteral("전체듣기해제"), hostPanel);
    talkAllButton->setObjectName(QStringLiteral("talkAllButton"));
    talkAllButton->setGeometry(652, 3, 89, 25);
    t1->addWidget(hostPanel);

    partyGrid = new QTableView(participantsTab);
    partyGrid->setObjectName(QStringLiteral("partyGrid"));
    // One whole row at a time: every command acts on the row the operator picked,
    // so the grid offers no highlight of several rows that commands would ignore.
    partyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    partyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    partyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    partyGrid->verticalHeader()->setDefaultSectionSize(18);
    partyGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t1->addWidget(partyGrid, 1);
    findBar = new FindBar(participantsTab);
    t1->addWidget(findBar);

    questionsTab = new QWidget;
    voteTab = new QWidget;
    tabs->addTab(participantsTab, QStringLiteral("컨퍼런스참석자"));
    tabs->addTab(questionsTab, QStringLiteral("질의응답"));
    tabs->addTab(voteTab, QStringLiteral("투표"));
}

void ConferenceWindow::bindGrid()
{
    gridModel = new PartyGridModel(m_p.table, this);
    filterModel = new PartyFilterModel(m_p.table, this); // given the grid's model while the find bar narrows it
    partyGrid->setModel(gridModel);
    partyGrid->setItemDelegate(new PartyCellDelegate(partyGrid));
    partyGrid->setFont(gulim(13));
    partyGrid->horizontalHeader()->setFont(gulim(13));
    partyGrid->horizontalHeader()->setSectionsClickable(true);
    partyGrid->horizontalHeader()->setSortIndicatorShown(false);
    partyGrid->setWordWrap(false);
    partyGrid->setTabKeyNavigation(true);
    fitColumns();
    partyGrid->horizontalHeader()->setStretchLastSection(true);
    partyGrid->viewport()->installEventFilter(this);
    partyGrid->installEventFilter(this);

    connect(partyGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_p.reporter.guard([&] { m_p.grid.sortByColumn(PartyColumn(column)); });
        partyGrid->horizontalHeader()->setSortIndicatorShown(true);
        partyGrid->horizontalHeader()->setSortIndicator(column, m_p.table.sortAscending() ? Qt::AscendingOrder
                                                                                           : Qt::DescendingOrder);
    });
    // The table's cursor and the grid's current row follow each other.
    connect(gridModel, &PartyGridModel::currentRowChanged, this, [this](int row) { showCursor(row); });
    // The same participant at a new place: the pick follows, the grid does not scroll to it.
    connect(gridModel, &PartyGridModel::currentRowShifted, this, [this](int row) {
        const bool scrolls = partyGrid->hasAutoScroll();
        partyGrid->setAutoScroll(false);
        showCursor(row);
        partyGrid->setAutoScroll(scrolls);
    });
    bindSelection();
    // A participant who asks for the operator is brought into view; the cursor stays.
    connect(gridModel, &PartyGridModel::attentionRequested, this, [this](int row) {
        const QModelIndex at = viewIndex(row, 0);
        if (at.isValid()) partyGrid->scrollTo(at, QAbstractItemView::EnsureVisible);
    });
    connect(partyGrid, &QTableView::doubleClicked, this, [this] { m_p.grid.toggleCurrentChk(); });

    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(filterModel, signal, this, &ConferenceWindow::updateShownCount);
    connect(filterModel, &QAbstractItemModel::modelReset, this, &ConferenceWindow::updateShownCount);
    connect(findBar, &FindBar::filterChanged, this, &ConferenceWindow::applyFilter);
    // The grid's keys (F2, Insert, Enter …) act only while it has the focus: closing the
    // bar hands the focus back, on the row that stayed picked.
    connect(findBar, &FindBar::closed, partyGrid, [this] { partyGrid->setFocus(Qt::OtherFocusReason); });
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, findBar, &FindBar::open);
}

void ConferenceWindow::fitColumns()
{
    // Widths in proportion to the design, fitted to the grid's width.
    const int total = 25 + 34 + 182 + 238 + 127 + 61 + 40;
    const int available = 752 - 40;
    for (int c = 0; c < int(PartyColumn::Count); ++c)
        partyGrid->setColumnWidth(c, PartyGridModel::kWidths[c] * available / total);
}

QModelIndex ConferenceWindow::viewIndex(int tableRow, int column) const
{
    const QModelIndex source = gridModel->index(tableRow, column);
    return m_filtered ? filterModel->mapFromSource(source) : source;
}

int ConferenceWindow::tableRow(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid()) return -1;
    return m_filtered ? filterModel->mapToSource(viewIndex).row() : viewIndex.row();
}

void ConferenceWindow::showCursor(int row)
{
    const QModelIndex at = viewIndex(row, std::max(0, partyGrid->currentIndex().column()));
    if (!at.isValid() || partyGrid->currentIndex() == at) return;
    partyGrid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ConferenceWindow::bindSelection()
{
    connect(partyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                const int row = tableRow(current);
                if (row >= 0 && row != m_p.table.currentPos()) m_p.table.setCurrentPos(row);
            });
}

void ConferenceWindow::applyFilter(const PartyFilter &filter)
{
    // Unfiltered, the grid shows the table's model itself and the filter lets go of its
    // source: a proxy that still listened would remap all its rows on every row the
    // sorted table moves, thousands of times a second on a large conference. Narrowing
    // sets the filter before the source, so the rows are checked once, against it.
    if (filter.active()) filterModel->setFilter(filter);
    if (filter.active() && !m_filtered) filterModel->setSourceModel(gridModel);
    if (filter.active() != m_filtered) {
        m_filtered = filter.active();
        partyGrid->setModel(m_filtered ? static_cast<QAbstractItemModel *>(filterModel) : gridModel);
        if (!m_filtered) filterModel->setSourceModel(nullptr);
        fitColumns();
        bindSelection();
    }
    // Commands act on the row the operator sees picked: if the filter hides the
    // participant under the cursor, the pick moves to the first row shown, or to no one.
    const PartyRow *current = m_p.table.current();
    if (!m_filtered && !current && !m_p.table.isEmpty()) {
        m_p.table.setCurrentPos(0); // back from a filter that showed no one
    } else if (current && viewIndex(int(PartyTable::posOf(*current)), 0).isValid()) {
        showCursor(int(PartyTable::posOf(*current)));
    } else if (partyGrid->model()->rowCount() > 0) {
        m_p.table.setCurrentPos(tableRow(partyGrid->model()->index(0, 0)));
    } else {
        m_p.table.clearCurrent();
    }
    updateShownCount();
}

void ConferenceWindow::updateShownCount()
{
    findBar->setShownCount(m_filtered ? filterModel->rowCount() : gridModel->rowCount(), gridModel->rowCount());
}

bool ConferenceWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool keyOrShortcut = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (keyOrShortcut && widget && widget->window() == this && QApplication::activeModalWidget() &&
        QApplication::activeModalWidget() != this) {
        // A box is open over the window. Until it has taken the focus, Qt still hands
        // keys to the control that had it: the grid's entries (F2, F4, Delete …) would
        // run a second command under the open box, whose refusal or question then
        // opens another box over it. The key does nothing; taking the shortcut
        // override keeps the entries from matching, and the key press that follows is
        // dropped here too.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // F4 alone puts the whole conference into listen mode; Alt+F4, Shift+F4 and
        // the like are not that key and never reach the command.
        const bool plainF4 = key->key() == Qt::Key_F4 &&
                             (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plainF4 && !key->isAutoRepeat() && widget && widget->window() == this &&
            !QApplication::activeModalWidget()) {
            // When the host view's grid has the focus its popup entry takes F4 first,
            // so each press runs the conference-wide listen mode exactly once.
            emit f4Pressed();
            return true;
        }
        if (watched == partyGrid && (key->key() == Qt::Key_Space || key->key() == Qt::Key_F1)) {
            m_p.grid.toggleCurrentChk();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ConferenceWindow::applyRole(bool host)
{
    hostPanel->setVisible(host);
    hostPanel->setFixedHeight(host ? 34 : 0);
    directoryButton->setVisible(host);
    endButton->setVisible(host);
    ownDetailsButton->setVisible(!host);
    if (!host) ownDetailsButton->move(599, 12);
    tabs->setTabVisible(1, host);
    tabs->setTabVisible(2, host);
    tabs->setCurrentIndex(0);
}

void ConferenceWindow::bindSession()
{
    connect(&m_p.header, &ConferenceHeader::confNameChanged, conferenceNameLabel, &QLabel::setText);
    connect(&m_p.header, &ConferenceHeader::qtyconfChanged, qtyconf, &QLabel::setText);
    // The counts' place names what the console is busy with while it is (start-up's
    // steps, then long work the operator started, with how far it got).
    // The colour changes only with what the place shows: a style sheet set again re-polishes
    // the label, and the counts change after every slice of a burst.
    auto showCounts = [this, busyShown = std::optional<bool>()]() mutable {
        const QString &activity = m_p.header.activity();
        const QString busy = !activity.isEmpty()               ? activity
                             : !m_p.header.progress().isEmpty() ? QStringLiteral("진행 중 · ") + m_p.header.progress()
                                                                : QString();
        stateCounts->setText(busy.isEmpty() ? m_p.header.stateCounts() : busy);
        if (busyShown == !busy.isEmpty()) return;
        busyShown = !busy.isEmpty();
        stateCounts->setStyleSheet(busy.isEmpty() ? QStringLiteral("color: #A0C8FF; background: transparent;")
                                                  : QStringLiteral("color: #FFD060; background: transparent;"));
    };
    connect(&m_p.header, &ConferenceHeader::stateCountsChanged, this, showCounts);
    connect(&m_p.header, &ConferenceHeader::activityChanged, this, showCounts);
    connect(&m_p.header, &ConferenceHeader::progressChanged, this, showCounts);
    connect(&m_p.connection, &BridgeConnection::linkStateChanged, this, &ConferenceWindow::setLinkMark);
    // While the link is down the mark counts down to the next attempt.
    connect(&m_p.reconnection, &Reconnection::countdown, this, [this](int seconds, int attempt) {
        linkMark->setText(QStringLiteral("● 서버 연결 끊김 · %1초 후 재접속 (%2회째)").arg(seconds).arg(attempt));
    });
    connect(&m_p.reconnection, &Reconnection::attemptStarted, this, [this](int attempt) {
        linkMark->setText(QStringLiteral("● 재접속 중… (%1회째)").arg(attempt));
    });
    connect(reconnectButton, &QPushButton::clicked, this, [this] { m_p.reporter.guard([&] { m_p.reconnection.retryNow(); }); });
    connect(&m_p.lifecycle, &Lifecycle::closeRequested, this, &ConferenceWindow::closeNow);
    connect(&m_p.log, &LogPane::appended, logView, &QPlainTextEdit::appendPlainText);
    connect(&m_p.log, &LogPane::trimmedFront, logView, [this](int count) {
        QTextCursor c(logView->document());
        c.movePosition(QTextCursor::Start);
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
        c.removeSelectedText();
    });
}

void ConferenceWindow::setLinkMark(bool connected)
{
    // Once the link has been up, its loss stays visible until a reconnection succeeds.
    if (connected) m_everConnected = true;
    if (connected) linkMark->setText(QStringLiteral("● 서버 연결 끊김"));
    linkMark->setVisible(!connected && m_everConnected);
    stateCounts->setVisible(!linkMark->isVisibleTo(headerPanel));
    reconnectButton->setVisible(linkMark->isVisibleTo(headerPanel) && m_p.reconnection.enabled());
}

void ConferenceWindow::closeWindow()
{
    if (!m_p.values.launch.isHost() || m_p.table.isEmpty()) {
        closeNow();
        return;
    }
    if (m_boxes.ask(QStringLiteral("프로그램을 종료합니다.\r현재 진행중인 회의는 계속 진행 됩니다.\r회의를 완전히 "
                                   "종료하시려면 회의종료 버튼을 클릭해 주시기 바랍니다.")))
        closeNow();
}

void ConferenceWindow::closeNow()
{
    m_closeAllowed = true;
    close();
}

void ConferenceWindow::closeEvent(QCloseEvent *event)
{
    // The title bar has no close box; a window manager's close goes the way of "닫기".
    if (!m_closeAllowed) {
        event->ignore();
        closeWindow();
        return;
    }
    if (m_p.formClose) m_p.formClose();
    event->accept();
}
