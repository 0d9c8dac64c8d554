#include "VoteSetupDialogPrompt.h"

#include "vote/ui/TPopVote.h"

std::optional<VoteForm> VoteSetupDialogPrompt::exec()
{
    TPopVote dialog(m_setup, m_reporter, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.form();
}
