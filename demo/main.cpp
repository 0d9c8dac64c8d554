// The console as the demo runs it: the same run, with the screenshot scenes attached
// (they act only when ORVANTA_SCREENSHOT names a picture to save).
#include "ScreenshotOnRun.h"
#include "app/ConsoleMain.h"

#include <memory>

namespace {
class DemoScenes : public ConsoleRunHook
{
public:
    void windowBuilt(ConferenceWindow &window, ConsoleCore &core) override
    {
        m_screenshot = std::make_unique<ScreenshotOnRun>(window, core);
    }
    void startupFinished(bool running) override
    {
        if (m_screenshot) m_screenshot->startupFinished(running);
    }

private:
    std::unique_ptr<ScreenshotOnRun> m_screenshot;
};
} // namespace

int main(int argc, char *argv[])
{
    DemoScenes scenes;
    return runConsole(argc, argv, &scenes);
}
