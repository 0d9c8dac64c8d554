#pragma once
// The vote tab's commands: set up a vote, start it (and take it again), stop it and
// write its results. The bridge conducts the vote; the console only asks for it and
// shows what the bridge reports on the board.
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>

class Dialogs;
class FileViewer;
class LogPane;
class RequestPath;
class VoteBoard;
class VoteSetupPrompt;

class VoteRun : public QObject
{
    Q_OBJECT
public:
    VoteRun(RequestPath &requests, Dialogs &dialogs, LogPane &log, VoteBoard &board, VoteSetupPrompt &prompt,
            FileViewer &viewer, QObject *parent = nullptr);

    void configureVote(); // "투표 설정"
    void startVote();  // "투표시작" / "다시투표"
    void stopVote();   // "투표종료"
    // "결과보기": appends the results block to the day's file and opens it. Throws
    // ConsoleError (in/out) when the file cannot be written; the viewer then stays shut.
    void showResults();
    // "결과 CSV": the same results as CSV into the chosen file. Throws ConsoleError (in/out).
    void writeCsv(const QString &path);
    QString defaultCsvName() const;
    // There is something to write: the vote table has rows.
    bool hasResults() const;

    // A fresh conference view: no vote runs and the status line is empty.
    void resetForConferenceView();

    bool voteRunning() const { return m_running; }
    int startMark() const { return m_startMark; } // 0 until the first confirmed start, then 1
    QString startCaption() const;
    bool startEnabled() const { return m_startEnabled; }
    bool stopEnabled() const { return m_stopEnabled; }
    bool resultEnabled() const { return m_resultEnabled; }
    // The vote's release is still due after a stop.
    bool releasePending() const { return m_releasePending; }

    // Where "vote_yyyymmdd.txt" goes (the working folder unless set), the clock and
    // the locale of the numbers; set by tests.
    void setResultsFolder(const QString &folder) { m_resultsFolder = folder; }
    QString resultsFolder() const;
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setLocale(const QLocale &locale) { m_locale = locale; }

signals:
    void changed(); // flag, start mark or a button's state changed

private:
    void sendRelease();
    void flushRelease();

    RequestPath &m_requests;
    Dialogs &m_dialogs;
    LogPane &m_log;
    VoteBoard &m_board;
    VoteSetupPrompt &m_prompt;
    FileViewer &m_viewer;
    QString m_resultsFolder;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QLocale m_locale;
    bool m_running = false;
    int m_startMark = 0;
    bool m_startEnabled = false, m_stopEnabled = false, m_resultEnabled = false;
    bool m_releasePending = false;
};
