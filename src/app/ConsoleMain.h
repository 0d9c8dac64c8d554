#pragma once
// The console's run from its command line to the end of its event loop: settings,
// launch parameters, the core, the window, start-up. The shipped program runs it as it
// is; a program built around it (the demo's screenshot scenes) watches through a hook.
class ConferenceWindow;
class ConsoleCore;

class ConsoleRunHook
{
public:
    virtual ~ConsoleRunHook() = default;
    // The window exists and is about to be shown; start-up has not begun.
    virtual void windowBuilt(ConferenceWindow &window, ConsoleCore &core) = 0;
    virtual void startupFinished(bool running) = 0;
};

int runConsole(int argc, char *argv[], ConsoleRunHook *hook = nullptr);
