/*
 * Turns one run of the dialog into a form, or nullopt unless it was confirmed.
 */
#include "VoteSetupDialogPrompt.h"

#include "vote/ui/VoteSetupDialog.h"

std::optional<VoteForm> VoteSetupDialogPrompt::exec()
{
    VoteSetupDialog dialog(m_setup, m_reporter, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.form();
}
