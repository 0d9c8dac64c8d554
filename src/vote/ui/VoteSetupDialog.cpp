/*
 * Builds the vote setup form at fixed positions and moves its contents to and from a VoteForm.
 * Load, save and confirm each take a snapshot with form() and pass it to VoteSetup, whose result
 * decides whether the fields change, the save panel closes or the dialog ends. The question has no
 * built-in length limit, so limitQuestion and keepQuestionCursor work as a pair: they remember the
 * last accepted text and cursor in m_question and m_questionCursor, and put them back when an edit
 * is too long.
 */
#include "VoteSetupDialog.h"

#include "startup/ErrorReporter.h"
#include "vote/VoteSetup.h"
#include "vote/ui/VoteChooser.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>

VoteSetupDialog::VoteSetupDialog(VoteSetup &setup, ErrorReporter &reporter, QWidget *parent)
    : QDialog(parent), m_setup(setup), m_reporter(reporter)
{
    setObjectName(QStringLiteral("voteSetupDialog"));
    setWindowTitle(QStringLiteral("투표설정"));
    setFixedSize(601, 431);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);

    questionLabel = new QLabel(QStringLiteral("질문내용 (최대:250자)"), this);
    questionLabel->setGeometry(16, 10, 300, 16);
    questionEdit = new QPlainTextEdit(this);
    questionEdit->setObjectName(QStringLiteral("questionEdit"));
    questionEdit->setGeometry(16, 28, 569, 80);
    questionEdit->setFrameShape(QFrame::Box);
    questionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to answer 1: the question goes on one line and holds no tab.
    questionEdit->setTabChangesFocus(true);
    connect(questionEdit, &QPlainTextEdit::textChanged, this, &VoteSetupDialog::limitQuestion);
    connect(questionEdit, &QPlainTextEdit::cursorPositionChanged, this, &VoteSetupDialog::keepQuestionCursor);
    connect(questionEdit, &QPlainTextEdit::selectionChanged, this, &VoteSetupDialog::keepQuestionCursor);

    for (int i = 0; i < VoteForm::kSlots; ++i) {
        // Rows are 28 apart: the first edit is at 118 and the ninth at 118 + 8 * 28 = 342, ending
        // at 364, above the buttons at 387. Object names count from 1 for the edits and from 2 for
        // the labels, while the array counts from 0.
        const int top = 118 + i * 28;
        auto *label = new QLabel(QStringLiteral("답변 %1 :").arg(i + 1), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        label->setGeometry(16, top + 3, 60, 16);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("answerEdits%1").arg(i + 1));
        edit->setGeometry(80, top, 505, 22);
        edit->setMaxLength(VoteForm::kAnswerMax);
        answerEdits[size_t(i)] = edit;
    }
    setTabOrder(questionEdit, answerEdits[0]);

    // The geometry is relative to the widget given as "on", so the panel's buttons use the panel's
    // own coordinates.
    auto button = [this](const char *name, const QString &text, QRect g, QWidget *on) {
        auto *b = new QPushButton(text, on);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(g);
        // Without this, Enter in a line edit would press one of the dialog's buttons.
        b->setAutoDefault(false);
        return b;
    };
    loadButton = button("loadButton", QStringLiteral("불러오기"), {16, 387, 85, 30}, this);
    saveButton = button("saveButton", QStringLiteral("저장하기"), {107, 387, 85, 30}, this);
    okButton = button("okButton", QStringLiteral("확인"), {409, 387, 85, 30}, this);
    cancelButton = button("cancelButton", QStringLiteral("취소"), {500, 387, 85, 30}, this);

    // The save panel stands over the middle of the answer edits.
    savePanel = new QFrame(this);
    savePanel->setObjectName(QStringLiteral("savePanel"));
    savePanel->setFrameShape(QFrame::Panel);
    savePanel->setFrameShadow(QFrame::Raised);
    // A child widget paints no background of its own by default, and the answer edits would show
    // through.
    savePanel->setAutoFillBackground(true);
    savePanel->setGeometry(150, 190, 300, 110);
    titleLabel = new QLabel(QStringLiteral("투표제목을 입력하세요!!"), savePanel);
    titleLabel->setGeometry(16, 12, 268, 16);
    titleEdit = new QLineEdit(savePanel);
    titleEdit->setObjectName(QStringLiteral("titleEdit"));
    titleEdit->setGeometry(16, 34, 268, 22);
    titleEdit->setMaxLength(30);
    saveConfirmButton = button("saveConfirmButton", QStringLiteral("저장"), {116, 68, 80, 28}, savePanel);
    saveCancelButton = button("saveCancelButton", QStringLiteral("취소"), {204, 68, 80, 28}, savePanel);
    savePanel->hide();

    connect(okButton, &QPushButton::clicked, this, &VoteSetupDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(loadButton, &QPushButton::clicked, this, &VoteSetupDialog::loadSet);
    connect(saveButton, &QPushButton::clicked, this, &VoteSetupDialog::showSavePanel);
    connect(saveConfirmButton, &QPushButton::clicked, this, &VoteSetupDialog::saveSet);
    connect(saveCancelButton, &QPushButton::clicked, this, &VoteSetupDialog::hideSavePanel);

    // A cancelled chooser and an empty list both come out as an empty string, which loadSet takes
    // as nothing to do.
    m_choose = [this](const QStringList &files) {
        VoteChooser chooser(files, this);
        return chooser.exec() == QDialog::Accepted ? chooser.chosen() : QString();
    };
}

// Runs on each cursor or selection move. While limitQuestion restores the text, setPlainText moves
// the cursor to the start, and m_limiting keeps that from overwriting the remembered place.
void VoteSetupDialog::keepQuestionCursor()
{
    // Only where the text is one the memo accepted: the cursor of an edit about to be
    // refused is not the one to go back to.
    if (m_limiting || questionEdit->toPlainText() != m_question) return;
    const QTextCursor cursor = questionEdit->textCursor();
    m_questionCursor = {cursor.anchor(), cursor.position()};
}

void VoteSetupDialog::limitQuestion()
{
    if (m_limiting) return;
    const QString text = questionEdit->toPlainText();
    if (text.size() <= VoteForm::kQuestionMax) {
        m_question = text;
        // Cursor signals that came before m_question was updated were ignored, so the cursor is
        // taken again now that the texts match.
        keepQuestionCursor();
        return;
    }
    // Input past the limit is refused whole, typed, pasted or dropped: the text stays
    // as it was, its end included, and so does the cursor (or the selection the
    // input would have replaced).
    m_limiting = true;
    questionEdit->setPlainText(m_question);
    QTextCursor cursor = questionEdit->textCursor();
    const int size = int(m_question.size());
    // Anchor first, then position with KeepAnchor, rebuilds a selection in its old direction:
    // anchor 8 and position 3 selects 3 to 8 with the cursor at 3. The clamp keeps both within the
    // text.
    cursor.setPosition(std::clamp(m_questionCursor.anchor, 0, size));
    cursor.setPosition(std::clamp(m_questionCursor.position, 0, size), QTextCursor::KeepAnchor);
    questionEdit->setTextCursor(cursor);
    m_limiting = false;
}

VoteForm VoteSetupDialog::form() const
{
    VoteForm f;
    f.question = questionEdit->toPlainText();
    for (int i = 0; i < VoteForm::kSlots; ++i)
        f.answers[size_t(i)] = answerEdits[size_t(i)]->text();
    return f;
}

void VoteSetupDialog::setForm(const VoteForm &form)
{
    // Cut here because limitQuestion refuses an over-long text whole, which would leave the old
    // question standing. The answers are cut by their edits' maximum length.
    questionEdit->setPlainText(form.question.left(VoteForm::kQuestionMax));
    for (int i = 0; i < VoteForm::kSlots; ++i)
        answerEdits[size_t(i)]->setText(form.answers[size_t(i)]);
}

void VoteSetupDialog::loadSet()
{
    const QString file = m_choose(m_setup.files());
    if (file.isEmpty()) return; // cancelled, or nothing to choose
    // The current form goes along to load. If load throws, setForm is not reached and the fields
    // stay as they were.
    m_reporter.guard([&] { setForm(m_setup.load(file, form())); });
}

void VoteSetupDialog::showSavePanel()
{
    savePanel->show();
    savePanel->raise();
    titleEdit->setFocus();
}

void VoteSetupDialog::saveSet()
{
    // Stays false if save throws, so a failure and a refusal are handled alike: the panel stays
    // open with the title ready to be changed.
    bool saved = false;
    m_reporter.guard([&] { saved = m_setup.save(form(), titleEdit->text()); });
    if (saved) {
        savePanel->hide();
    } else {
        titleEdit->setFocus();
    }
}

void VoteSetupDialog::hideSavePanel()
{
    savePanel->hide();
}

void VoteSetupDialog::accept()
{
    // The base accept, which closes the dialog, runs only when VoteSetup agrees; otherwise the
    // dialog stays open with its input.
    if (m_setup.accept(form())) QDialog::accept();
}
