#pragma once
// "투표설정": the question and up to nine answers of a vote, with a panel to save
// them under a title and a chooser to load a saved set. What may be saved, loaded
// or confirmed is decided by VoteSetup.
#include "vote/VoteForm.h"

#include <QDialog>
#include <array>
#include <functional>

class ErrorReporter;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VoteSetup;

class VoteSetupDialog : public QDialog
{
    Q_OBJECT
public:
    VoteSetupDialog(VoteSetup &setup, ErrorReporter &reporter, QWidget *parent = nullptr);

    VoteForm form() const;
    void setForm(const VoteForm &form);

    void loadSet(); // "불러오기"
    void showSavePanel(); // "저장하기": shows the save panel
    void saveSet(); // the panel's "저장"
    void hideSavePanel(); // the panel's "취소"

    void accept() override; // "확인", refused while a field holds a "~" or a control character

    // Picks a file from the list; the chooser dialog unless set (tests).
    void setChooser(std::function<QString(const QStringList &)> choose) { m_choose = std::move(choose); }

    QLabel *questionLabel = nullptr, *titleLabel = nullptr;
    QPlainTextEdit *questionEdit = nullptr;
    std::array<QLineEdit *, VoteForm::kSlots> answerEdits{};
    QPushButton *okButton = nullptr, *cancelButton = nullptr, *loadButton = nullptr, *saveButton = nullptr,
                *saveConfirmButton = nullptr, *saveCancelButton = nullptr;
    QFrame *savePanel = nullptr;
    QLineEdit *titleEdit = nullptr;

private:
    // Refuses whatever would take the question past its limit.
    void limitQuestion();
    void keepQuestionCursor();

    VoteSetup &m_setup;
    ErrorReporter &m_reporter;
    std::function<QString(const QStringList &)> m_choose;
    // The question as last accepted, and the cursor (with its selection) on it.
    QString m_question;
    struct Cursor
    {
        int anchor = 0;
        int position = 0;
    } m_questionCursor;
    bool m_limiting = false;
};
