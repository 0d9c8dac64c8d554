#pragma once
// Demo and review support: with ORVANTA_SCREENSHOT set to a PNG path, the console
// saves a picture of its window once the conference is fully running and ends.
// Every scene waits until the console takes commands (the whole participant list
// arrived); ORVANTA_SCREENSHOT_DELAY_MS sets how long the live conference runs from then;
// ORVANTA_SCREENSHOT_SCENE=review also asks for talker updates, ticks two rows and
// opens the grid's popup menu, so one picture shows marks, colours and the menu;
// ORVANTA_SCREENSHOT_SCENE=hangup shows the question that Delete asks, "questions"
// a question period with its queue, "vote" the vote tab (with a simulator that runs
// a vote), "directory" the directory import window, "find" the find bar narrowing
// the grid, "report" a question period with two questioners given the floor in turn
// (with a simulator that runs a vote, the meeting report has all its parts);
// ORVANTA_ATTENDANCE_CSV names a file the run's attendance is saved to and
// ORVANTA_REPORT_PDF one its meeting report is saved to (the JSON beside it).
#include <QObject>
#include <QString>
#include <memory>

class ConferenceWindow;
class ConsoleCore;
class ReportBuilder;

class ScreenshotOnRun : public QObject
{
    Q_OBJECT
public:
    ScreenshotOnRun(ConferenceWindow &window, ConsoleCore &core);
    ~ScreenshotOnRun() override;
    void startupFinished(bool running);
    bool enabled() const { return !m_path.isEmpty(); }

private:
    // How long start-up's end may take to become a console that takes commands.
    static constexpr int kReadyLimitMs = 120000;
    void playScene();
    void shoot();
    void prepareReviewScene();
    void prepareHangUpScene();
    void prepareQuestionScene();
    void prepareReportScene();
    void startReport();
    void finishReport();
    ConferenceWindow &m_window;
    ConsoleCore &m_core;
    QString m_path;
    int m_delayMs = 1500;
    QString m_scene;
    std::unique_ptr<ReportBuilder> m_report;
};
