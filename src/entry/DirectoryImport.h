#pragma once
// The directory import window's behaviour ("참석자명단"): it fetches the groups and
// then the people of the console's directory while the window stays usable, narrows
// the list to one group, ticks people and, once the window closed with OK, sends one
// creation request per ticked person shown. The window binds its controls to it.
#include "entry/DirectoryFetch.h"
#include "entry/DirectoryPeople.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <vector>

class Dialogs;
class GroupSend;
class LogPane;
class RequestPath;
class Settings;
struct ConsoleValues;

class DirectoryImport : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;

    DirectoryImport(RequestPath &requests, const ConsoleValues &values, const Settings &settings, Dialogs &dialogs,
                    LogPane &log, QObject *parent = nullptr);

    void setMaxAnswerBytes(qint64 bytes) { m_maxBytes = bytes; }

    // --- the window's handlers -----------------------------------------------------------
    void startLoading();             // first showing: the groups, then the people
    void cbGroupChange(int pickerIndex);  // 0 ("전체보기") or none shows every row
    void toggleTick(qsizetype shownRow); // Space or a double click on a row
    void tickAll();                  // "전체선택"
    bool confirm();                  // "확인": true when the window closes with OK
    void cancel();                  // "취소", the frame's close, or any closing: stops loading

    // The console, after the window closed with OK: one creation request per ticked
    // person shown, sent by groups from a copy of the list, so the window may go at
    // once. Returns how many people it hands on.
    int importTicked(GroupSend &groups);

    bool loading() const { return m_stage != Stage::Idle; }
    const std::vector<DirectoryGroup> &groups() const { return m_groups; }
    DirectoryPeople &mdUser() { return m_people; }
    const DirectoryPeople &mdUser() const { return m_people; }
    QUrl url(const QString &script) const; // "getGroup.php" or "getUser.php" with the directory number

signals:
    void loadingChanged(bool loading);
    void groupsChanged(); // the picker is refilled, "전체보기" first and selected

private:
    enum class Stage { Idle, Groups, People };
    void setStage(Stage stage);
    void fetched(const QByteArray &body);
    void fetchFailed(const QString &cause);
    void noteFaults(const QString &what, const LineFaults &faults);
    void showReports();

    RequestPath &m_requests;
    const ConsoleValues &m_values;
    const Settings &m_settings;
    Dialogs &m_dialogs;
    LogPane &m_log;
    DirectoryFetch m_fetch;
    DirectoryPeople m_people;
    std::vector<DirectoryGroup> m_groups;
    QStringList m_reports; // error boxes held until loading ends and no question is open
    QUrl m_current;
    Stage m_stage = Stage::Idle;
    qint64 m_maxBytes = kMaxAnswerBytes;
    bool m_started = false;
    bool m_asking = false;
};
