#pragma once
// Binds the host's commands to the console window: the panel's buttons and check
// box, F4 anywhere, and the grid's popup menu in the host view.
#include "control/ui/ControlParts.h"

class TfmConf;

namespace HostControls {

void bind(TfmConf &window, const ControlParts &parts, bool host);

} // namespace HostControls
