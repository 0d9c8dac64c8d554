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
    setObjectName(QStringLiteral("PopVote"));
    setWindowTitle(QStringLiteral("투표설정"));
    setFixedSize(601, 431);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);

    Label1 = new QLabel(QStringLiteral("질문내용 (최대:250자)"), this);
    Label1->setGeometry(16, 10, 300, 16);
    mm_question = new QPlainTextEdit(this);
    mm_question->setObjectName(QStringLiteral("mm_question"));
    mm_question->setGeometry(16, 28, 569, 80);
    mm_question->setFrameShape(QFrame::Box);
    mm_question->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to answer 1: the question goes on one line and holds no tab.
    mm_question->setTabChangesFocus(true);
    connect(mm_question, &QPlainTextEdit::textChanged, this, &VoteSetupDialog::limitQuestion);
    connect(mm_question, &QPlainTextEdit::cursorPositionChanged, this, &VoteSetupDialog::keepQuestionCursor);
    connect(mm_question, &QPlainTextEdit::selectionChanged, this, &VoteSetupDialog::keepQuestionCursor);

    for (int i = 0; i < VoteForm::kSlots; ++i) {
        const int top = 118 + i * 28;
        auto *label = new QLabel(QStringLiteral("답변 %1 :").arg(i + 1), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        label->setGeometry(16, top + 3, 60, 16);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("dxEdit%1").arg(i + 1));
        edit->setGeometry(80, top, 505, 22);
        edit->setMaxLength(VoteForm::kAnswerMax);
        dxEdit[size_t(i)] = edit;
    }
    setTabOrder(mm_question, dxEdit[0]);

    auto button = [this](const char *name, const QString &text, QRect g, QWidget *on) {
        auto *b = new QPushButton(text, on);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(g);
        b->setAutoDefault(false);
        return b;
    };
    BitBtn3 = button("BitBtn3", QStringLiteral("불러오기"), {16, 387, 85, 30}, this);
    BitBtn4 = button("BitBtn4", QStringLiteral("저장하기"), {107, 387, 85, 30}, this);
    BitBtn1 = button("BitBtn1", QStringLiteral("확인"), {409, 387, 85, 30}, this);
    BitBtn2 = button("BitBtn2", QStringLiteral("취소"), {500, 387, 85, 30}, this);

    // The save panel stands over the middle of the answer edits.
    pn = new QFrame(this);
    pn->setObjectName(QStringLiteral("pn"));
    pn->setFrameShape(QFrame::Panel);
    pn->setFrameShadow(QFrame::Raised);
    pn->setAutoFillBackground(true);
    pn->setGeometry(150, 190, 300, 110);
    Label11 = new QLabel(QStringLiteral("투표제목을 입력하세요!!"), pn);
    Label11->setGeometry(16, 12, 268, 16);
    nm_vote = new QLineEdit(pn);
    nm_vote->setObjectName(QStringLiteral("nm_vote"));
    nm_vote->setGeometry(16, 34, 268, 22);
    nm_vote->setMaxLength(30);
    BitBtn5 = button("BitBtn5", QStringLiteral("저장"), {116, 68, 80, 28}, pn);
    BitBtn6 = button("BitBtn6", QStringLiteral("취소"), {204, 68, 80, 28}, pn);
    pn->hide();

    connect(BitBtn1, &QPushButton::clicked, this, &VoteSetupDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &VoteSetupDialog::loadSet);
    connect(BitBtn4, &QPushButton::clicked, this, &VoteSetupDialog::showSavePanel);
    connect(BitBtn5, &QPushButton::clicked, this, &VoteSetupDialog::saveSet);
    connect(BitBtn6, &QPushButton::clicked, this, &VoteSetupDialog::hideSavePanel);

    m_choose = [this](const QStringList &files) {
        VoteChooser chooser(files, this);
        return chooser.exec() == QDialog::Accepted ? chooser.chosen() : QString();
    };
}

void VoteSetupDialog::keepQuestionCursor()
{
    // Only where the text is one the memo accepted: the cursor of an edit about to be
    // refused is not the one to go back to.
    if (m_limiting || mm_question->toPlainText() != m_question) return;
    const QTextCursor cursor = mm_question->textCursor();
    m_questionCursor = {cursor.anchor(), cursor.position()};
}

void VoteSetupDialog::limitQuestion()
{
    if (m_limiting) return;
    const QString text = mm_question->toPlainText();
    if (text.size() <= VoteForm::kQuestionMax) {
        m_question = text;
        keepQuestionCursor();
        return;
    }
    // Input past the limit is refused whole, typed, pasted or dropped: the text stays
    // as it was, its end included, and so does the cursor (or the selection the
    // input would have replaced).
    m_limiting = true;
    mm_question->setPlainText(m_question);
    QTextCursor cursor = mm_question->textCursor();
    const int size = int(m_question.size());
    cursor.setPosition(std::clamp(m_questionCursor.anchor, 0, size));
    cursor.setPosition(std::clamp(m_questionCursor.position, 0, size), QTextCursor::KeepAnchor);
    mm_question->setTextCursor(cursor);
    m_limiting = false;
}

VoteForm VoteSetupDialog::form() const
{
    VoteForm f;
    f.question = mm_question->toPlainText();
    for (int i = 0; i < VoteForm::kSlots; ++i)
        f.answers[size_t(i)] = dxEdit[size_t(i)]->text();
    return f;
}

void VoteSetupDialog::setForm(const VoteForm &form)
{
    mm_question->setPlainText(form.question.left(VoteForm::kQuestionMax));
    for (int i = 0; i < VoteForm::kSlots; ++i)
        dxEdit[size_t(i)]->setText(form.answers[size_t(i)]);
}

void VoteSetupDialog::loadSet()
{
    const QString file = m_choose(m_setup.files());
    if (file.isEmpty()) return; // cancelled, or nothing to choose
    m_reporter.guard([&] { setForm(m_setup.load(file, form())); });
}

void VoteSetupDialog::showSavePanel()
{
    pn->show();
    pn->raise();
    nm_vote->setFocus();
}

void VoteSetupDialog::saveSet()
{
    bool saved = false;
    m_reporter.guard([&] { saved = m_setup.save(form(), nm_vote->text()); });
    if (saved) {
        pn->hide();
    } else {
        nm_vote->setFocus();
    }
}

void VoteSetupDialog::hideSavePanel()
{
    pn->hide();
}

void VoteSetupDialog::accept()
{
    if (m_setup.accept(form())) QDialog::accept();
}
