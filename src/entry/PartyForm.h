#pragma once
// What the participant information dialog shows and hands back: the host box and
// the six texts. The core fills it, the dialog (or a test) answers it.
#include <QString>
#include <utility>

struct PartyForm
{
    bool hostShown = false;    // "주최자" is offered only when adding
    bool nameReadOnly = false; // the operator line keeps its name
    bool isModerator = false;
    QString PartyName, PartyPhone, PartyUserDefined, PartyUserDefined2, PartyUserDefined3, PartyUserDefined4;

    // The six texts in the dialog's order (name, phone, company, notes 1 to 3).
    static constexpr int kTexts = 6;
    const QString &text(int i) const;
    QString &text(int i) { return const_cast<QString &>(std::as_const(*this).text(i)); }
    // The label of text i as the dialog shows it, without its colon.
    static QString label(int i);

    // True when text i differs from what the dialog was filled with: a text the
    // operator left alone is no change, whatever the dialog could show of it.
    bool edited(int i, const PartyForm &shown) const { return text(i) != shown.text(i); }

    // The error box for the first edited text that, trimmed as it is sent, holds a
    // control character; "" when every edited text may go.
    QString refusal(const PartyForm &shown) const;
};

// Shows the dialog modally over the form's values. True when it closed with "확인";
// the form then holds what was typed, and every text the operator did not touch
// exactly as it was given.
class PartyFormAsker
{
public:
    virtual ~PartyFormAsker() = default;
    virtual bool askForm(PartyForm &form) = 0;
};
