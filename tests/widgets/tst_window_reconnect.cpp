// The window across a reconnection: a vote the operator started keeps running in
// the console while the bridge still runs it, so "투표 설정" stays refused and the
// running vote is never replaced.
#include "BridgeSimulator.h"
#include "app/ConsoleWindow.h"
#include "monitor/ui/ConferenceWindow.h"
#include "startup/Reconnection.h"
#include "startup/StartupSequence.h"
#include "startup/ui/MessageBoxes.h"
#include "support/SessionFixture.h"
#include "vote/ui/VoteTab.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString kVoteRunning = QStringLiteral("투표가 현재 진행중입니다. 재 설정할수 없습니다.");

// Closes whatever modal dialog opens next, so a wrongly opened setup dialog fails
// the test instead of hanging it.
void rejectNextDialog()
{
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) dialog->reject();
    });
}
} // namespace

class TstWindowReconnect : public QObject
{
    Q_OBJECT
private slots:
    void runningVoteSurvivesTheReconnection();
};

void TstWindowReconnect::runningVoteSurvivesTheReconnection()
{
    sim::SimOptions o;
    o.port = 0;
    o.httpPort = -1;
    o.quiet = true;
    sim::BridgeSimulator sim(o);
    QVERIFY(sim.start());
    SessionFixture fx;
    fx.session.connection.attachLink(nullptr);
    fx.session.values.launch.confKey = o.confKey;
    fx.session.values.launch.passcode = o.passcode;
    MessageBoxes boxes;
    const std::unique_ptr<ConferenceWindow> window = ConsoleWindow::build(fx.session, boxes);
    window->show();
    StartupSequence startup = fx.session.startup("127.0.0.1", sim.port());
    QCOMPARE(int(startup.run()), int(StartupSequence::Outcome::Running));
    fx.session.reconnection.arm();
    QTRY_VERIFY(fx.session.readiness.ready());

    auto *votes = window->findChild<VoteTab *>();
    QVERIFY(votes);
    votes->startVoteButton->setEnabled(true); // as after a vote set up
    fx.dialogs.answers = {true};
    QTest::mouseClick(votes->startVoteButton, Qt::LeftButton);
    QCOMPARE(fx.dialogs.questions.value(0), QStringLiteral("투표를 시작하시겠습니까?"));
    rejectNextDialog();
    QTest::mouseClick(votes->configureVoteButton, Qt::LeftButton);
    QCOMPARE(fx.dialogs.errors, QStringList{kVoteRunning});

    QSignalSpy back(&fx.session.reconnection, &Reconnection::reconnected);
    sim.dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(back.size() == 1, 20000);
    QTRY_VERIFY(fx.session.readiness.ready());
    rejectNextDialog();
    QTest::mouseClick(votes->configureVoteButton, Qt::LeftButton);
    QCOMPARE(fx.dialogs.errors, (QStringList{kVoteRunning, kVoteRunning}));
}

QTEST_MAIN(TstWindowReconnect)
#include "tst_window_reconnect.moc"
