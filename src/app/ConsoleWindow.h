#pragma once
// The composition root of the widgets: the console window for the launch role,
// with every subsystem's controls bound to the core.
#include <memory>

class ConsoleCore;
class MessageBoxes;
class TfmConf;

namespace ConsoleWindow {

std::unique_ptr<TfmConf> build(ConsoleCore &core, MessageBoxes &boxes);

} // namespace ConsoleWindow
