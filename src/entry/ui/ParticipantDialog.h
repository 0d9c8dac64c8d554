#pragma once
// ParticipantDialog, "참석자정보": the host box and six edits taking 40 typed characters
// each, with "확인" and "취소". Created for each add or edit and shown modally.
#include "entry/PartyForm.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class ParticipantDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 40;

    explicit ParticipantDialog(QWidget *parent = nullptr);

    void setForm(const PartyForm &form);
    PartyForm form() const;

    QCheckBox *isModerator = nullptr;
    QLineEdit *PartyName = nullptr, *PartyPhone = nullptr, *PartyUserDefined = nullptr, *PartyUserDefined2 = nullptr,
              *PartyUserDefined3 = nullptr, *PartyUserDefined4 = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;

private:
    std::array<QLineEdit *, PartyForm::kTexts> edits() const;

    PartyForm m_form;
    std::array<QString, PartyForm::kTexts> m_shown; // each edit's text as the form filled it
};

// The core's way to the dialog: one ParticipantDialog per question, over the owner window.
class ParticipantDialogAsker : public PartyFormAsker
{
public:
    explicit ParticipantDialogAsker(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }
    bool askForm(PartyForm &form) override;

private:
    QPointer<QWidget> m_owner;
};
