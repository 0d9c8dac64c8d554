// What only the widgets show: the role layouts, the popup menu's shortcuts acting
// only while the grid has the focus and only when enabled, F4 anywhere, keys doing
// nothing under an open box and commands going again after it, the colour
// of a ticked row, the grid model's consistency under live changes, the find bar
// handing the keys back, the participant dialog's keys and button, and where the
// window puts vote results.
#include "app/ConsoleWindow.h"
#include "base/Cp949.h"
#include "wire/ParticipantListPage.h"
#include "wire/WideText.h"
#include "control/ui/PartyMenu.h"
#include "entry/ui/ParticipantDialog.h"
#include "monitor/ui/FindBar.h"
#include "monitor/ui/PartyFilterModel.h"
#include "monitor/ui/PartyGridModel.h"
#include "monitor/ui/ConferenceWindow.h"
#include "startup/ui/MessageBoxes.h"
#include "support/SessionFixture.h"
#include "vote/VoteFolder.h"
#include "vote/ui/VoteTab.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
QByteArray listPage(int page, const QStringList &ids)
{
    QByteArrayList latin, names;
    for (const QString &id : ids) {
        latin << id.toLatin1();
        names << WideText::encode("참석자" + id);
    }
    std::vector<Wire::ListedParty> listed;
    for (qsizetype i = 0; i < ids.size(); ++i) listed.push_back({latin[i], names[i]});
    return "KV~1~" + Wire::participantListPage(QByteArray::number(page), "0", QByteArray::number(ids.size()), listed);
}

QByteArray state(const QString &id, const char *connectState, const char *location = "1")
{
    return "KV~2~ACV.P.A~" + id.toLatin1() + "~2~" + location + "~" + connectState + "~0~0~~~~0~";
}

// What the participant dialog showed when it opened, before the script answered it.
struct DialogSeen
{
    int opened = 0;
    QString name, note4;
    bool hostShown = false;
};

// Answers the next participant dialog: appends an ASCII text to the last note
// (typed, as an operator would) and presses "확인".
void answerNextPartyDialog(DialogSeen &seen, const QString &typed)
{
    QTimer::singleShot(0, [&seen, typed] {
        auto *dialog = qobject_cast<ParticipantDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        ++seen.opened;
        seen.name = dialog->PartyName->text();
        seen.note4 = dialog->PartyUserDefined4->text();
        seen.hostShown = dialog->isModerator->isVisible();
        if (dialog->PartyName->text().isEmpty()) QTest::keyClicks(dialog->PartyName, QStringLiteral("Guest"));
        dialog->PartyUserDefined4->setFocus();
        dialog->PartyUserDefined4->end(false);
        QTest::keyClicks(dialog->PartyUserDefined4, typed);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
}

// A talking participant in the room whose last note reads note4.
QByteArray withNote(const QString &id, const QString &note4)
{
    return "KV~9~ACV.P.A~" + id.toLatin1() + "~2~1~2~0~0~~~" + WideText::encode(note4) + "~0~";
}

struct Window
{
    explicit Window(bool host, bool diagnostic = false) : fx(diagnostic)
    {
        fx.session.values.launch.role = host ? "A" : "P";
        window = ConsoleWindow::build(fx.session, boxes);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    SessionFixture fx;
    MessageBoxes boxes;
    std::unique_ptr<ConferenceWindow> window;
};

// A host console whose boxes are the window's real modal message boxes, on a link
// that records what would be sent.
struct BoxedWindow
{
    BoxedWindow() : settings(dir.filePath("orvanta-console.ini")), core(boxes, settings, false)
    {
        link.setKey(Slot::ConfView, QStringLiteral("KV"));
        link.setKey(Slot::Control, QStringLiteral("KC"));
        core.connection.attachLink(&link);
        core.values.launch.role = QStringLiteral("A");
        window = ConsoleWindow::build(core, boxes);
        window->show();
    }
    QTemporaryDir dir;
    Settings settings;
    MessageBoxes boxes;
    FakeLink link;
    ConsoleCore core;
    std::unique_ptr<ConferenceWindow> window;
};

// Answers message boxes as they open, nested ones too: records each text and closes
// it; while the first is open it first does what the operator does meanwhile.
class BoxAnswerer : public QObject
{
public:
    QStringList seen;
    std::function<void()> whileFirstOpen;

    BoxAnswerer()
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, &BoxAnswerer::look);
        m_poll.start();
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        if (!m_known.contains(box)) {
            m_known << box;
            seen << box->text();
            if (m_known.size() == 1 && whileFirstOpen) {
                // From a turn of its own: a box it opens runs a loop in which this timer closes it.
                QTimer::singleShot(0, this, [this] {
                    whileFirstOpen();
                    m_firstDone = true;
                });
                return;
            }
        }
        if (box == m_known.first() && whileFirstOpen && !m_firstDone) return;
        box->reject();
    }
    QTimer m_poll;
    QList<QPointer<QMessageBox>> m_known;
    bool m_firstDone = false;
};
} // namespace

class TstConsoleWindow : public QObject
{
    Q_OBJECT
private slots:
    void roleLayouts_data();
    void roleLayouts();
    void shortcutsActOnlyWithGridFocusAndWhenEnabled();
    void f4RunsListenModeOnceAnywhere_data();
    void f4RunsListenModeOnceAnywhere();
    void keysUnderAnOpenBoxDoNothingAndLeaveCommandsAlive_data();
    void keysUnderAnOpenBoxDoNothingAndLeaveCommandsAlive();
    void tickedRowIsLightYellow();
    void gridModelStaysConsistent();
    void diagnosticBuildShowsTheLogPane();
    void lostLinkStaysMarkedInTheHeader();
    void findBarNarrowsTheGridAndKeepsThePick();
    void thePickFollowsItsParticipantThroughMoves_data();
    void thePickFollowsItsParticipantThroughMoves();
    void closingTheFindBarGivesTheKeysBackToTheGrid_data();
    void closingTheFindBarGivesTheKeysBackToTheGrid();
    void insertAndEnterOpenTheDialogForTheRightRow();
    void myInfoEditsThePickedRow();
    void voteResultsGoToTheConsoleFolder();
};

void TstConsoleWindow::roleLayouts_data()
{
    QTest::addColumn<bool>("host");
    QTest::newRow("host") << true;
    QTest::newRow("participant") << false;
}

void TstConsoleWindow::roleLayouts()
{
    QFETCH(bool, host);
    Window w(host);
    ConferenceWindow &win = *w.window;
    QCOMPARE(win.hostPanel->isVisible(), host);
    QCOMPARE(win.directoryButton->isVisible(), host);
    QCOMPARE(win.endButton->isVisible(), host);
    QCOMPARE(win.ownDetailsButton->isVisible(), !host);
    if (!host) QCOMPARE(win.ownDetailsButton->pos(), QPoint(599, 12));
    QVERIFY(win.tabs->isTabVisible(0));
    QCOMPARE(win.tabs->isTabVisible(1), host);
    QCOMPARE(win.tabs->isTabVisible(2), host);
    QCOMPARE(win.tabs->currentIndex(), 0);
    QCOMPARE(win.partyMenu != nullptr, host);
    QVERIFY(!win.logView->isVisible()); // the log pane is only for diagnostic builds
}

void TstConsoleWindow::shortcutsActOnlyWithGridFocusAndWhenEnabled()
{
    Window w(true);
    ConferenceWindow &win = *w.window;
    w.fx.route({"KC~1~ACC.SA", listPage(1, {"P1", "P2"})});
    win.partyGrid->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&win));
    QTRY_VERIFY(win.partyGrid->hasFocus());

    QTest::keyClick(win.partyGrid, Qt::Key_F10); // no operator yet: disabled, nothing sent
    QCOMPARE(w.fx.link.envelopes.size(), 0);
    w.fx.route(QByteArray("KV~3~ACV.O.ADD~OP1~OPNAME~0"));
    QVERIFY(win.partyMenu->dialAction->isEnabled());
    QTest::keyClick(win.partyGrid, Qt::Key_F10);
    QCOMPARE(w.fx.link.envelopes, QByteArrayList{"KC~1~ACC.P.CONNECT~P1"});
    QTest::keyClick(win.partyGrid, Qt::Key_F2);
    QCOMPARE(w.fx.link.envelopes.last(), QByteArray("KC~2~ACC.P.MODE~0~0~1~P1"));

    win.opPhone->setFocus(); // the grid's shortcuts do nothing elsewhere
    QTRY_VERIFY(win.opPhone->hasFocus());
    QTest::keyClick(win.opPhone, Qt::Key_F10);
    QTest::keyClick(win.opPhone, Qt::Key_F2);
    QCOMPARE(w.fx.link.envelopes.size(), 2);

    // "참석자 수정" follows the table's state at the last opening of the menu.
    win.partyMenu->menu_acc->popup(win.partyGrid->mapToGlobal(QPoint(10, 10)));
    QVERIFY(win.partyMenu->editParticipantAction->isEnabled());
    win.partyMenu->menu_acc->hide();
    QCOMPARE(win.partyMenu->talkSlotAction->text(), QStringLiteral("TalkSlot 활성화"));
    win.partyMenu->talkSlotAction->trigger();
    QCOMPARE(win.partyMenu->talkSlotAction->text(), QStringLiteral("TalkSlot 비활성화"));
}

void TstConsoleWindow::f4RunsListenModeOnceAnywhere_data()
{
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("gridFocus");
    QTest::newRow("host, grid focused") << true << true;
    QTest::newRow("host, phone edit focused") << true << false;
    QTest::newRow("participant") << false << true;
}

void TstConsoleWindow::f4RunsListenModeOnceAnywhere()
{
    QFETCH(bool, host);
    QFETCH(bool, gridFocus);
    Window w(host);
    ConferenceWindow &win = *w.window;
    w.fx.route("KC~1~ACC.SA");
    QVERIFY(QTest::qWaitForWindowActive(&win));
    QWidget *target = gridFocus ? static_cast<QWidget *>(win.partyGrid) : win.opPhone;
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_F4);
    QCOMPARE(w.fx.link.envelopes, QByteArrayList{"KC~1~ACC.C.MUTE~1"});
}

void TstConsoleWindow::keysUnderAnOpenBoxDoNothingAndLeaveCommandsAlive_data()
{
    QTest::addColumn<int>("key"); // pressed while F2's refusal box is open
    QTest::newRow("F4, the whole conference") << int(Qt::Key_F4);
    QTest::newRow("F2 again, the picked row") << int(Qt::Key_F2);
}

void TstConsoleWindow::keysUnderAnOpenBoxDoNothingAndLeaveCommandsAlive()
{
    QFETCH(int, key);
    BoxedWindow w;
    ConferenceWindow &win = *w.window;
    for (const QByteArray &e : {QByteArray("KC~1~ACC.SA"), listPage(1, {"P1", "P2", "P3"})})
        w.core.router.routeEnvelope(e);
    QVERIFY(QTest::qWaitForWindowActive(&win));
    win.partyGrid->setFocus();
    QTRY_VERIFY(win.partyGrid->hasFocus());
    w.core.table.setCurrentPos(1);

    // The link drops: F2 is refused with a box. The window system leaves the keyboard
    // with the console window (a box that has not taken the focus yet, or a desktop that
    // keeps new windows from taking it), so the next key reaches the grid under the box.
    w.link.connected = false;
    emit w.core.connection.linkStateChanged(false);
    const QString refusal = w.core.readiness.refusal();
    QVERIFY(!refusal.isEmpty());
    BoxAnswerer answerer;
    answerer.whileFirstOpen = [&] {
        win.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.partyGrid));
        QVERIFY(QApplication::activeModalWidget());
        QTest::keyClick(win.partyGrid, Qt::Key(key));
    };
    QTest::keyClick(win.partyGrid, Qt::Key_F2);
    QCOMPARE(answerer.seen, QStringList{refusal}); // one box: the key under it did nothing
    QVERIFY(w.link.envelopes.isEmpty());

    // Offscreen no window manager hands the activation back when the box closes.
    win.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&win));
    QTRY_VERIFY(win.partyGrid->hasFocus());
    w.link.connected = true;
    emit w.core.connection.linkStateChanged(true);
    w.core.readiness.listArrived();
    QVERIFY(w.core.readiness.ready());
    QTest::keyClick(win.partyGrid, Qt::Key_F2);
    QTest::keyClick(win.partyGrid, Qt::Key_F4);
    QCOMPARE(w.link.envelopes, (QByteArrayList{"KC~1~ACC.P.MODE~0~0~1~P2", "KC~2~ACC.C.MUTE~1"}));
    QCOMPARE(answerer.seen.size(), 1);
}

void TstConsoleWindow::tickedRowIsLightYellow()
{
    Window w(true);
    ConferenceWindow &win = *w.window;
    w.fx.route({listPage(1, {"P1", "P2", "P3"}), state("P2", "2")});
    QVERIFY(QTest::qWaitForWindowActive(&win));
    win.partyGrid->setFocus();
    win.partyGrid->setCurrentIndex(win.gridModel->index(1, 2));
    QTest::keyClick(win.partyGrid, Qt::Key_Space);
    QVERIFY(w.fx.session.table.at(1).chk);
    const QModelIndex ticked = win.gridModel->index(1, 3), plain = win.gridModel->index(0, 3);
    QCOMPARE(ticked.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 128));
    QVERIFY(!plain.data(Qt::BackgroundRole).isValid());
    QCOMPARE(win.gridModel->index(1, int(PartyColumn::chk)).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::keyClick(win.partyGrid, Qt::Key_F1);
    QVERIFY(!w.fx.session.table.at(1).chk);
}

void TstConsoleWindow::gridModelStaysConsistent()
{
    SessionFixture fx;
    PartyGridModel model(fx.session.table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList ids;
    for (int i = 0; i < 200; ++i) ids << QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    fx.route(listPage(1, ids.mid(0, 120)));
    fx.route(listPage(2, ids.mid(120)));
    fx.session.grid.sortByColumn(PartyColumn::ConStatus);
    for (int i = 0; i < 200; i += 3) fx.route(state(ids[i], i % 2 ? "2" : "4"));
    fx.route({"KV~3~ACV.P.DEL~P0003", "KV~4~ACV.P.ADD~PX~" + WideText::encode("새참석자"),
              "KV~5~ACV.P.TALKER~P0009~1", "KV~6~ACV.P.TALKER~P0010~1"});
    QCOMPARE(model.rowCount(), 200);
    // Sorted descending by status: every row is in its place after the live changes.
    for (int r = 1; r < model.rowCount(); ++r)
        QVERIFY(model.index(r - 1, int(PartyColumn::ConStatus)).data().toString() >=
                model.index(r, int(PartyColumn::ConStatus)).data().toString());
    fx.route(listPage(1, {"Q1"}));
    QCOMPARE(model.rowCount(), 1);
}

void TstConsoleWindow::diagnosticBuildShowsTheLogPane()
{
    Window w(true, true);
    QVERIFY(w.window->logView->isVisible());
    QCOMPARE(w.window->logView->height(), 120);
    QVERIFY(w.window->partyMenu->saveLog->isVisible());
    w.fx.session.log.show("S : K~1~ACC.C.MUTE~1");
    QCOMPARE(w.window->logView->toPlainText(), QStringLiteral("S : K~1~ACC.C.MUTE~1"));
    Window normal(true);
    QVERIFY(!normal.window->partyMenu->saveLog->isVisible());
}

void TstConsoleWindow::lostLinkStaysMarkedInTheHeader()
{
    Window w(true);
    QVERIFY(!w.window->linkMark->isVisible()); // not before a connection was ever made
    emit w.fx.session.connection.linkStateChanged(true);
    QVERIFY(!w.window->linkMark->isVisible());
    emit w.fx.session.connection.linkStateChanged(false);
    QVERIFY(w.window->linkMark->isVisible());
    QCOMPARE(w.window->linkMark->text(), QStringLiteral("● 서버 연결 끊김"));
}

void TstConsoleWindow::findBarNarrowsTheGridAndKeepsThePick()
{
    Window w(true);
    ConferenceWindow &win = *w.window;
    w.fx.route({"KC~1~ACC.SA", listPage(1, {"P1", "P2", "P3", "P4"}), state("P1", "5"), state("P2", "4"),
                state("P3", "4"), state("P4", "2")});
    QVERIFY(QTest::qWaitForWindowActive(&win));
    QAbstractItemModelTester tester(win.filterModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    PartyTable &t = w.fx.session.table;
    t.toggleChk(0); // P1 ticked
    t.setCurrentPos(2); // P3 picked
    QVERIFY(!win.findBar->isVisible());
    QTest::keyClick(&win, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(win.findBar->isVisible());

    // The listeners only: the picked P3 stays picked, P1 and P4 are hidden.
    win.findBar->status->setCurrentIndex(win.findBar->status->findText(QStringLiteral("듣기")));
    QCOMPARE(win.partyGrid->model()->rowCount(), 2);
    QCOMPARE(t.current()->partyId(), QStringLiteral("P3"));
    QCOMPARE(win.findBar->shown->text(), QStringLiteral("2 / 4"));
    QCOMPARE(w.fx.session.header.qtyconf().isEmpty() || w.fx.session.header.qtyconf().startsWith("4"), true);

    // A command on the picked row acts on P3; a group command still reaches hidden ticked P1.
    w.fx.session.modes.setListenMode("1", "0");
    w.fx.session.calls.dialTicked();
    QCOMPARE(w.fx.link.envelopes, (QByteArrayList{"KC~1~ACC.P.MODE~1~0~1~P3", "KC~2~ACC.P.Blast~1~P1"}));

    // Ctrl+A ticks the rows shown and leaves the hidden ones as they were; Ctrl+Shift+A unticks them.
    win.partyGrid->setFocus();
    QTest::keyClick(win.partyGrid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(t.selectedIds(), (QStringList{"P1", "P2", "P3"}));
    QTest::keyClick(win.partyGrid, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(t.selectedIds(), QStringList{"P1"});

    // Typing narrows further; a pick the filter hides moves to the first row shown.
    QTest::keyClicks(win.findBar->text, "P2");
    QCOMPARE(win.partyGrid->model()->rowCount(), 1);
    QCOMPARE(t.current()->partyId(), QStringLiteral("P2"));
    // Nothing shown: nobody is picked, and current-row commands do nothing.
    QTest::keyClicks(win.findBar->text, "x");
    QCOMPARE(win.partyGrid->model()->rowCount(), 0);
    QVERIFY(t.current() == nullptr);
    w.fx.session.calls.dialCurrent();
    QCOMPARE(w.fx.link.envelopes.size(), 2);

    // Escape clears and closes: the whole table again, ticks kept.
    win.findBar->status->setCurrentIndex(0); // any status
    win.findBar->text->setText(QStringLiteral("P4"));
    QCOMPARE(t.current()->partyId(), QStringLiteral("P4"));
    QTest::keyClick(win.findBar->text, Qt::Key_Escape);
    QVERIFY(!win.findBar->isVisible());
    QCOMPARE(win.partyGrid->model(), static_cast<QAbstractItemModel *>(win.gridModel));
    QCOMPARE(t.current()->partyId(), QStringLiteral("P4")); // clearing keeps the pick
    QCOMPARE(win.partyGrid->currentIndex().row(), 3);
    QVERIFY(t.at(0).chk);

    // Closed, the filter follows nothing: rows the sorted table moves cost it no work.
    QSignalSpy filterMoves(win.filterModel, &QAbstractItemModel::layoutChanged);
    QSignalSpy filterChanges(win.filterModel, &QAbstractItemModel::dataChanged);
    w.fx.session.grid.sortByColumn(PartyColumn::ConStatus);
    w.fx.route({state("P4", "5"), state("P1", "2")});
    QCOMPARE(filterMoves.count() + filterChanges.count(), 0);
    // Opened again, it narrows the table as it stands now.
    QTest::keyClick(&win, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(win.findBar->isVisible());
    QTest::keyClicks(win.findBar->text, "P1");
    QCOMPARE(win.partyGrid->model()->rowCount(), 1);
    QCOMPARE(win.filterModel->mapToSource(win.filterModel->index(0, 0)).row(), int(PartyTable::posOf(*t.find(u"P1"))));
}

void TstConsoleWindow::thePickFollowsItsParticipantThroughMoves_data()
{
    QTest::addColumn<QString>("find"); // the find bar's text, "" closed
    QTest::newRow("whole grid") << QString();
    QTest::newRow("narrowed grid") << QStringLiteral("P1");
}

void TstConsoleWindow::thePickFollowsItsParticipantThroughMoves()
{
    QFETCH(QString, find);
    Window w(true);
    ConferenceWindow &win = *w.window;
    QStringList ids;
    for (int i = 0; i < 300; ++i) ids << QStringLiteral("P%1").arg(i);
    w.fx.route(listPage(1, ids));
    PartyTable &t = w.fx.session.table;
    w.fx.session.grid.sortByColumn(PartyColumn::ConStatus);
    if (!find.isEmpty()) {
        win.findBar->open();
        win.findBar->text->setText(find);
    }
    t.setCurrentPos(PartyTable::posOf(*t.find(u"P150")));
    QAbstractItemModelTester tester(win.partyGrid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The operator looks at the end of the list, away from the pick.
    win.partyGrid->scrollToBottom();
    const int scrolled = win.partyGrid->verticalScrollBar()->value();
    // Rows move past the picked participant both ways, then it moves itself.
    for (const char *id : {"P10", "P199", "P120", "P1", "P150", "P160"}) {
        for (const char *status : {"4", "2", "5"}) {
            w.fx.route(state(QString::fromLatin1(id), status));
            QCOMPARE(t.current()->partyId(), QStringLiteral("P150"));
            // The grid's pick follows once the routing returns to the event loop.
            QTRY_COMPARE(win.partyGrid->currentIndex().siblingAtColumn(int(PartyColumn::PartyName)).data().toString(),
                         QStringLiteral("참석자P150"));
            const QModelIndex picked = win.partyGrid->currentIndex();
            QVERIFY(win.partyGrid->selectionModel()->isRowSelected(picked.row()));
            QCOMPARE(win.partyGrid->verticalScrollBar()->value(), scrolled);
        }
    }
    // Every row still shows its own participant.
    for (int r = 0; r < win.partyGrid->model()->rowCount(); ++r) {
        const QModelIndex name = win.partyGrid->model()->index(r, int(PartyColumn::PartyName));
        const QModelIndex source = find.isEmpty() ? name : win.filterModel->mapToSource(name);
        QCOMPARE(name.data().toString(), QStringLiteral("참석자") + t.at(source.row()).partyId().toString());
    }
}

void TstConsoleWindow::closingTheFindBarGivesTheKeysBackToTheGrid_data()
{
    QTest::addColumn<bool>("escape"); // else the bar's "✕"
    QTest::newRow("Escape") << true;
    QTest::newRow("close button") << false;
}

void TstConsoleWindow::closingTheFindBarGivesTheKeysBackToTheGrid()
{
    QFETCH(bool, escape);
    Window w(true);
    ConferenceWindow &win = *w.window;
    w.fx.route({"KC~1~ACC.SA", listPage(1, {"P1", "P2", "P3", "P4"})});
    QVERIFY(QTest::qWaitForWindowActive(&win));
    PartyTable &t = w.fx.session.table;
    win.partyGrid->setFocus();
    QTRY_VERIFY(win.partyGrid->hasFocus());
    t.setCurrentPos(1);

    // As the operator does it: every key goes to whatever has the focus.
    auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    };
    press(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(win.findBar->text->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("P3"));
    QCOMPARE(t.current()->partyId(), QStringLiteral("P3")); // picked by the filter
    if (escape)
        press(Qt::Key_Escape);
    else
        QTest::mouseClick(win.findBar->findChild<QToolButton *>(), Qt::LeftButton);
    QVERIFY(!win.findBar->isVisible());
    QTRY_VERIFY(win.partyGrid->hasFocus());
    QCOMPARE(t.current()->partyId(), QStringLiteral("P3"));
    QCOMPARE(win.partyGrid->currentIndex().row(), 2);

    // No click on the grid: F2 puts the picked participant into listen mode at once.
    press(Qt::Key_F2);
    QCOMPARE(w.fx.link.envelopes, QByteArrayList{"KC~1~ACC.P.MODE~0~0~1~P3"});
}

void TstConsoleWindow::insertAndEnterOpenTheDialogForTheRightRow()
{
    Window w(true);
    ConferenceWindow &win = *w.window;
    w.fx.route({"KC~1~ACC.SA", listPage(1, {"P1", "P2", "P3"}), state("P1", "2"), state("P2", "2"),
                state("P3", "2")});
    QVERIFY(QTest::qWaitForWindowActive(&win));
    win.partyGrid->setFocus();
    QTRY_VERIFY(win.partyGrid->hasFocus());

    DialogSeen added;
    answerNextPartyDialog(added, QStringLiteral("new"));
    QTest::keyClick(win.partyGrid, Qt::Key_Insert);
    QCOMPARE(added.opened, 1);
    QVERIFY(added.hostShown); // adding offers the host box
    QVERIFY(added.name.isEmpty());
    QCOMPARE(w.fx.link.envelopes.size(), 1);
    QVERIFY2(w.fx.link.envelopes[0].contains("~ACC.P.CREATE~") &&
                 w.fx.link.envelopes[0].contains(WideText::encode("Guest")),
             w.fx.link.envelopes[0].constData());

    // Enter edits the picked row, after the menu has once been opened over a full table.
    win.partyMenu->menu_acc->popup(win.partyGrid->mapToGlobal(QPoint(10, 10)));
    win.partyMenu->menu_acc->hide();
    win.activateWindow(); // the popup took the keys; back to the grid
    QVERIFY(QTest::qWaitForWindowActive(&win));
    win.partyGrid->setFocus();
    QTRY_VERIFY(win.partyGrid->hasFocus());
    w.fx.route(withNote("P2", QStringLiteral("메모")));
    w.fx.session.table.setCurrentPos(1);
    DialogSeen edited;
    answerNextPartyDialog(edited, QStringLiteral(" VIP"));
    QTest::keyClick(win.partyGrid, Qt::Key_Return);
    QCOMPARE(edited.opened, 1);
    QCOMPARE(edited.name, QStringLiteral("참석자P2"));
    QCOMPARE(edited.note4, QStringLiteral("메모"));
    QVERIFY(!edited.hostShown);
    QCOMPARE(w.fx.link.envelopes.size(), 2);
    QCOMPARE(w.fx.link.envelopes[1], "KC~2~ACC.P.A.ALTER~P2~PartyUserDefined4~" +
                                         WideText::encode(QStringLiteral("메모 VIP")));
}

void TstConsoleWindow::myInfoEditsThePickedRow()
{
    Window w(false);
    ConferenceWindow &win = *w.window;
    w.fx.route({"KC~1~ACC.SA", listPage(1, {"P7", "P8"}), state("P7", "2"), state("P8", "2")});
    QVERIFY(QTest::qWaitForWindowActive(&win));
    w.fx.session.table.setCurrentPos(1);
    DialogSeen edited;
    answerNextPartyDialog(edited, QStringLiteral("x"));
    QTest::mouseClick(win.ownDetailsButton, Qt::LeftButton);
    QCOMPARE(edited.opened, 1);
    QCOMPARE(edited.name, QStringLiteral("참석자P8"));
    QCOMPARE(w.fx.link.envelopes, QByteArrayList{"KC~1~ACC.P.A.ALTER~P8~PartyUserDefined4~" +
                                                 WideText::encode(QStringLiteral("x"))});
}

void TstConsoleWindow::voteResultsGoToTheConsoleFolder()
{
    Window w(true);
    auto *votes = w.window->voteTab->findChild<VoteTab *>();
    QVERIFY(votes);
    QString suggested;
    votes->setCsvNameChooser([&suggested](const QString &path) {
        suggested = path;
        return QString(); // cancelled: nothing written
    });
    w.fx.route("KV~1~ACV.V.A~1~q~a");
    // Away from the console's folder, so a window that forgot it would show here.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    emit votes->resultsCsvButton->clicked(); // the press itself: stopping a vote first is another test's matter
    QDir::setCurrent(before);
    QVERIFY(!suggested.isEmpty());
    QCOMPARE(QFileInfo(suggested).absolutePath() + '/', VoteFolder::path());
}

QTEST_MAIN(TstConsoleWindow)
#include "tst_console_window.moc"
