#include "ConsoleWindow.h"

#include "app/ConsoleCore.h"
#include "control/ui/HostControls.h"
#include "monitor/ui/TfmConf.h"
#include "startup/ui/MessageBoxes.h"

namespace ConsoleWindow {

std::unique_ptr<TfmConf> build(ConsoleCore &core, MessageBoxes &boxes)
{
    const bool host = core.values.launch.isHost();
    auto window = std::make_unique<TfmConf>(core.windowParts(), boxes);
    window->applyRole(host);
    HostControls::bind(*window, core.controlParts(), host);
    return window;
}

} // namespace ConsoleWindow
