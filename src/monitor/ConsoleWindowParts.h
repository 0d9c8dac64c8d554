#pragma once
// The parts of the console the window itself binds to: what it shows and the
// grid's own commands. The commands on participants bind from above.
#include <functional>

class BridgeConnection;
class ConferenceHeader;
class ErrorReporter;
class GridCommands;
class Lifecycle;
class LogPane;
class PartyTable;
class Reconnection;
struct ConsoleValues;

struct ConsoleWindowParts
{
    const ConsoleValues &values;
    ErrorReporter &reporter;
    LogPane &log;
    PartyTable &table;
    ConferenceHeader &header;
    BridgeConnection &connection;
    Lifecycle &lifecycle;
    GridCommands &grid;
    Reconnection &reconnection;
    std::function<void()> formClose; // the window is closing: the core lets go of the link
};
