#pragma once
// DirectoryWindow, "참석자명단": the group picker, "전체선택", "확인" and "취소" over the
// grid of the directory's people. It opens at once; the lists fill in while it is
// shown, with "불러오는 중…" meanwhile. Every decision is DirectoryImport's.
#include <QDialog>

class DirectoryImport;
class DirectoryModel;
class Dialogs;
class GroupSend;
class LogPane;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class RequestPath;
class Settings;
struct ConsoleValues;

class DirectoryWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DirectoryWindow(DirectoryImport &core, QWidget *parent = nullptr);

    // The console's "참석자명단": the window, modal over the owner, and on OK the
    // import of the ticked people shown, sent by groups. Returns how many people it hands on.
    static int openDirectory(RequestPath &requests, const ConsoleValues &values, const Settings &settings,
                             Dialogs &dialogs, LogPane &log, GroupSend &groups, QWidget *owner);

    QComboBox *groupChooser = nullptr;
    QPushButton *tickAllButton = nullptr, *okButton = nullptr, *cancelButton = nullptr;
    QLabel *loadingLabel = nullptr;
    QTableView *peopleGrid = nullptr;
    DirectoryModel *model = nullptr;

    void done(int result) override; // every way of closing stops the loading

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGroups();
    void toFirstRow();

    DirectoryImport &m_core;
};
