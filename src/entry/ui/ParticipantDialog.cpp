#include "ParticipantDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

ParticipantDialog::ParticipantDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("participantDialog"));
    setWindowTitle(QStringLiteral("참석자정보"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);
    setFixedSize(494, 194);

    isModerator = new QCheckBox(QStringLiteral("주최자"), this);
    isModerator->setObjectName(QStringLiteral("isModerator"));
    isModerator->setGeometry(104, 8, 120, 18);

    int top = 32;
    auto edit = [this, &top](const char *name, const QString &label) {
        auto *caption = new QLabel(label, this);
        caption->setGeometry(8, top, 90, 22);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(kMaxLength);
        e->setGeometry(104, top, 280, 22);
        top += 26;
        return e;
    };
    PartyName = edit("PartyName", QStringLiteral("참석자명 :"));
    PartyPhone = edit("PartyPhone", QStringLiteral("전화번호 :"));
    PartyUserDefined = edit("PartyUserDefined", QStringLiteral("회사/부서명 :"));
    PartyUserDefined2 = edit("PartyUserDefined2", QStringLiteral("참고사항1 :"));
    PartyUserDefined3 = edit("PartyUserDefined3", QStringLiteral("참고사항2 :"));
    PartyUserDefined4 = edit("PartyUserDefined4", QStringLiteral("참고사항3 :"));

    okButton = new QPushButton(QStringLiteral("확인"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(400, 32, 80, 25);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("취소"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(400, 62, 80, 25);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::array<QLineEdit *, PartyForm::kTexts> ParticipantDialog::edits() const
{
    return {PartyName, PartyPhone, PartyUserDefined, PartyUserDefined2, PartyUserDefined3, PartyUserDefined4};
}

void ParticipantDialog::setForm(const PartyForm &form)
{
    m_form = form;
    isModerator->setVisible(form.hostShown);
    isModerator->setChecked(form.isModerator);
    PartyName->setReadOnly(form.nameReadOnly);
    const auto all = edits();
    for (int i = 0; i < PartyForm::kTexts; ++i) {
        // Stored details (up to 60 bytes from the directory) are shown whole: the
        // limit is for typing, and a longer stored text may only get shorter.
        const QString &text = form.text(i);
        all[size_t(i)]->setMaxLength(std::max(kMaxLength, int(text.size())));
        all[size_t(i)]->setText(text);
        m_shown[size_t(i)] = all[size_t(i)]->text();
    }
}

PartyForm ParticipantDialog::form() const
{
    PartyForm f = m_form;
    f.isModerator = isModerator->isChecked();
    const auto all = edits();
    // A field counts as changed when its text is no longer what it showed on opening,
    // however the text got there: typed, pasted, or set by a screen reader, dictation
    // or automation through the accessibility interface (which types no key). An edit
    // left as it was hands back exactly what it was given.
    for (int i = 0; i < PartyForm::kTexts; ++i)
        if (all[size_t(i)]->text() != m_shown[size_t(i)]) f.text(i) = all[size_t(i)]->text();
    return f;
}

bool ParticipantDialogAsker::askForm(PartyForm &form)
{
    // A guarded pointer: the owner may close while the dialog's own loop runs.
    QPointer<ParticipantDialog> dialog = new ParticipantDialog(m_owner);
    dialog->setForm(form);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (!dialog) return false;
    if (ok) form = dialog->form();
    delete dialog;
    return ok;
}
