#include "ScreenshotOnRun.h"

#include "control/ui/PartyMenu.h"
#include "monitor/ui/FindBar.h"
#include "monitor/ui/ConferenceWindow.h"
#include "core/ConsoleCore.h"
#include "report/ui/ReportBuilder.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QMenu>
#include <QScreen>
#include <QTableView>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

ScreenshotOnRun::ScreenshotOnRun(ConferenceWindow &window, ConsoleCore &core)
    : m_window(window), m_core(core), m_path(qEnvironmentVariable("ORVANTA_SCREENSHOT")),
      m_scene(qEnvironmentVariable("ORVANTA_SCREENSHOT_SCENE"))
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("ORVANTA_SCREENSHOT_DELAY_MS", &ok);
    if (ok && delay >= 0) m_delayMs = delay;
}

ScreenshotOnRun::~ScreenshotOnRun() = default;

void ScreenshotOnRun::startupFinished(bool running)
{
    if (!enabled()) return;
    if (!running) {
        std::fprintf(stderr, "start-up did not reach a running conference\n");
        shoot();
        QApplication::exit(2);
        return;
    }
    // A scene acts only once the console takes commands: subscribed, the conference's
    // name shown and the whole participant list arrived. Before that a command is
    // refused with a box that would hold the scene, and its picture, until closed; a
    // loaded bridge takes seconds to send its list.
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    QElapsedTimer waited;
    waited.start();
    connect(poll, &QTimer::timeout, this, [this, poll, waited] {
        const bool ready = m_core.readiness.ready() && !m_core.header.confName().isEmpty();
        if (!ready && waited.elapsed() < kReadyLimitMs) return;
        poll->deleteLater();
        poll->stop();
        if (!ready) {
            std::fprintf(stderr, "the console was not ready after %d s: %s\n", kReadyLimitMs / 1000,
                         qPrintable(m_core.readiness.refusal()));
            shoot();
            QApplication::exit(4);
            return;
        }
        playScene();
    });
    poll->start();
}

void ScreenshotOnRun::playScene()
{
    if (m_scene == QLatin1String("review")) prepareReviewScene();
    if (m_scene == QLatin1String("hangup")) prepareHangUpScene();
    if (m_scene == QLatin1String("questions")) prepareQuestionScene();
    if (m_scene == QLatin1String("report")) prepareReportScene();
    if (m_scene == QLatin1String("vote")) m_window.tabs->setCurrentIndex(2); // the simulator runs a vote
    if (m_scene == QLatin1String("find"))
        QTimer::singleShot(std::max(0, m_delayMs - 800), this, [this] {
            // The operator looks for "한" (names and companies hold it).
            m_window.findBar->open();
            m_window.findBar->text->setText(QStringLiteral("한"));
        });
    if (m_scene == QLatin1String("directory"))
        QTimer::singleShot(std::max(0, m_delayMs - 1500), this, [this] { m_window.directoryButton->click(); });
    QTimer::singleShot(m_delayMs, this, [this] {
        // The report scene's picture shows the header's mark while the report is built.
        if (m_scene == QLatin1String("report")) startReport();
        shoot();
        // The attendance of the run, as "참석현황 저장" writes it, for a look at its text.
        const QString csv = qEnvironmentVariable("ORVANTA_ATTENDANCE_CSV");
        if (!csv.isEmpty()) m_core.reporter.guard([&] { m_core.attendance.save(csv); });
        startReport();
        finishReport();
        // A question left open by the scene is answered "아니요": the picture asks nothing of the bridge.
        if (QWidget *box = QApplication::activeModalWidget()) box->close();
        QApplication::exit(m_core.header.confName().isEmpty() ? 3 : 0);
    });
}

void ScreenshotOnRun::prepareReviewScene()
{
    m_core.talkSlot.toggle();
    for (qsizetype pos : {1, 3})
        if (pos < m_core.table.size()) m_core.table.toggleChk(pos);
    m_core.table.setCurrentPos(5);
    m_window.partyGrid->setFocus();
    if (m_window.partyMenu)
        QTimer::singleShot(std::max(0, m_delayMs - 150), this, [this] {
            m_window.partyMenu->menu_acc->popup(m_window.partyGrid->viewport()->mapToGlobal(QPoint(300, 120)));
        });
}

void ScreenshotOnRun::prepareHangUpScene()
{
    // The operator picks the fourth participant and presses Delete: the question
    // names whom it hangs up, with Qt's own buttons in Korean.
    m_core.table.setCurrentPos(3);
    m_window.partyGrid->setFocus();
    if (m_window.partyMenu)
        QTimer::singleShot(std::max(0, m_delayMs - 400), this,
                           [this] { m_window.partyMenu->hangUpAction->trigger(); });
}

void ScreenshotOnRun::prepareQuestionScene()
{
    // The host opens a question period; callers queue by their keys, and the first
    // in line gets the floor shortly before the picture.
    m_window.tabs->setCurrentIndex(1);
    m_core.questionCommands.startQuestions();
    QTimer::singleShot(std::max(0, m_delayMs - 1000), this, [this] {
        if (!m_core.questions.isEmpty()) m_core.questionCommands.giveFloorToNext();
    });
}

void ScreenshotOnRun::prepareReportScene()
{
    // A question period: callers queue by their keys, two of them get the floor in
    // turn, and the period ends before the picture; the simulator runs a vote meanwhile.
    m_window.tabs->setCurrentIndex(1);
    m_core.questionCommands.startQuestions();
    for (int before : {4500, 2500})
        QTimer::singleShot(std::max(0, m_delayMs - before), this, [this] {
            if (!m_core.questions.isEmpty()) m_core.questionCommands.giveFloorToNext();
        });
    QTimer::singleShot(std::max(0, m_delayMs - 800), this, [this] { m_core.questionCommands.endQuestions(); });
}

void ScreenshotOnRun::startReport()
{
    // The meeting report of the run, as "회의 보고서 저장" writes it, for a look at its pages.
    const QString pdf = qEnvironmentVariable("ORVANTA_REPORT_PDF");
    if (pdf.isEmpty() || m_report) return;
    m_report = std::make_unique<ReportBuilder>(m_core.report, m_core.header);
    m_report->start(pdf);
}

void ScreenshotOnRun::finishReport()
{
    if (!m_report) return;
    const std::optional<ConsoleError> failed = m_report->waitForFinished();
    std::fprintf(stderr, "%s %s\n", failed ? "report FAILED:" : "report saved:",
                 qPrintable(failed ? failed->message() : m_report->lastPath()));
}

void ScreenshotOnRun::shoot()
{
    // Under Xvfb no window manager draws the title bar, so the picture gets one
    // drawn here with the window's caption, as the operator sees it on a desktop.
    QCoreApplication::processEvents(); // let an opening popup paint first
    QPixmap client = m_window.grab();
    QMenu *menu = m_window.partyMenu ? m_window.partyMenu->menu_acc : nullptr;
    QWidget *box = QApplication::activeModalWidget();
    QWidget *popup = (menu && menu->isVisible()) ? menu : box;
    if (popup) {
        // An open popup or question box is a window of its own: take it from the screen.
        QRect area = m_window.frameGeometry().united(popup->frameGeometry());
        client = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    }
    const int bar = 28;
    QImage image(client.width(), client.height() + bar, QImage::Format_RGB32);
    image.fill(QColor(0xDD, 0xDD, 0xDD));
    QPainter p(&image);
    p.fillRect(0, 0, image.width(), bar, QColor(0x2B, 0x4C, 0x7E));
    QFont font = m_window.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, image.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, m_window.windowTitle());
    p.drawPixmap(0, bar, client);
    p.end();
    const bool saved = image.save(m_path, "PNG");
    std::fprintf(stderr, "%s %s\n", saved ? "screenshot saved:" : "screenshot FAILED:", qPrintable(m_path));
}
