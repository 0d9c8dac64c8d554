#pragma once
// Opens the vote setup dialog, empty and modal, and hands back what the host
// confirmed with OK; nothing when the dialog closed any other way. The window
// shows the real dialog; tests answer for it.
#include "vote/VoteForm.h"

#include <optional>

class VoteSetupPrompt
{
public:
    virtual ~VoteSetupPrompt() = default;
    virtual std::optional<VoteForm> exec() = 0;
};
