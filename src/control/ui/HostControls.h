#pragma once
// Binds the host's commands to the console window: the panel's buttons and check
// box, F4 anywhere, and the grid's popup menu in the host view.
#include "control/ControlParts.h"

class ConferenceWindow;

namespace HostControls {

void bind(ConferenceWindow &window, const ControlParts &parts, bool host);

} // namespace HostControls
