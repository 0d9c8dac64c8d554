#pragma once
// The composition root of the widgets: the console window for the launch role,
// with every subsystem's controls bound to the core.
#include <memory>

class ConsoleCore;
class MessageBoxes;
class ConferenceWindow;

namespace ConsoleWindow {

std::unique_ptr<ConferenceWindow> build(ConsoleCore &core, MessageBoxes &boxes);

} // namespace ConsoleWindow
