#pragma once
// The commands the host's controls (the panel's buttons, the grid's popup menu)
// bind to; all owned by the composition root.
class CallControl;
class ConferenceEnd;
class ErrorReporter;
class GridCommands;
class LogPane;
class ModeControl;
class MusicOnConnect;
class OperatorLine;
class Operators;
class TalkSlot;
struct ConsoleValues;

struct ControlParts
{
    const ConsoleValues &values;
    ErrorReporter &reporter;
    LogPane &log;
    GridCommands &grid;
    TalkSlot &talkSlot;
    Operators &operators;
    CallControl &calls;
    ModeControl &modes;
    MusicOnConnect &musicOnConnect;
    OperatorLine &operatorLine;
    ConferenceEnd &conferenceEnd;
};
