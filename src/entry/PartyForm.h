#pragma once
// What the participant information dialog shows and hands back: the host box and
// the six texts. The core fills it, the dialog (or a test) answers it.
#include <QString>

struct PartyForm
{
    bool hostShown = false;    // "주최자" is offered only when adding
    bool nameReadOnly = false; // the operator line keeps its name
    bool isModerator = false;
    QString PartyName, PartyPhone, PartyUserDefined, PartyUserDefined2, PartyUserDefined3, PartyUserDefined4;
};

// Shows the dialog modally over the form's values. True when it closed with "확인";
// the form then holds what was typed.
class PartyFormAsker
{
public:
    virtual ~PartyFormAsker() = default;
    virtual bool askForm(PartyForm &form) = 0;
};
