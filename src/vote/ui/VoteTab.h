#pragma once
// The "투표" tab: status and question of the current vote, the count line, the
// answer grid with its live chart, and the buttons of setup, start, stop, results
// and the CSV copy. It shows the core's state and forwards presses.
#include <QWidget>
#include <functional>

class ErrorReporter;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class VoteBoard;
class VoteChart;
class VoteGridModel;
class VoteRun;

class VoteTab : public QWidget
{
    Q_OBJECT
public:
    VoteTab(VoteBoard &board, VoteRun &run, ErrorReporter &reporter, QWidget *parent = nullptr);

    // Asks where the CSV goes, starting from the suggested path; empty when cancelled.
    // A save dialog unless set (tests).
    void setCsvNameChooser(std::function<QString(const QString &)> choose)
    {
        m_chooseCsv = std::move(choose);
    }

    QLabel *lb_vote = nullptr, *VoteTotal = nullptr;
    QPlainTextEdit *questionEdit = nullptr;
    QTableView *dgVote = nullptr;
    VoteChart *chart = nullptr;
    QPushButton *configureVoteButton = nullptr, *startVoteButton = nullptr, *stopVoteButton = nullptr,
                *resultsButton = nullptr, *resultsCsvButton = nullptr;
    VoteGridModel *model = nullptr;

private:
    void showTexts();
    void showState();
    void saveCsv();

    VoteBoard &m_board;
    VoteRun &m_run;
    ErrorReporter &m_reporter;
    std::function<QString(const QString &)> m_chooseCsv;
};
