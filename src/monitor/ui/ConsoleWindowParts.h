#pragma once
// The parts of the console the window binds to; all owned by the composition root.
#include <functional>

class BridgeConnection;
class CallControl;
class ConferenceEnd;
class ConferenceHeader;
class ErrorReporter;
class GridCommands;
class Lifecycle;
class LogPane;
class ModeControl;
class MusicOnConnect;
class OperatorLine;
class Operators;
class PartyTable;
class TalkSlot;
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
    TalkSlot &talkSlot;
    Operators &operators;
    CallControl &calls;
    ModeControl &modes;
    MusicOnConnect &musicOnConnect;
    OperatorLine &operatorLine;
    ConferenceEnd &conferenceEnd;
    std::function<void()> formClose; // the window is closing: the core lets go of the link
};
