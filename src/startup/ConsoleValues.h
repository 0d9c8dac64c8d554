#pragma once
// The console-wide values every subsystem may read: who started the console and
// which bridge and conference it watches. Start-up and the control replies set them.
#include "startup/LaunchParams.h"

#include <QString>

// The window's caption, as the operator knows the program.
inline constexpr const char *kConsoleCaption = "Orvanta Conference Control v2.0.1.0";

struct ConsoleValues
{
    bool diagnostic = false;
    LaunchParams launch;
    QString bridgeId;
    QString confId;
};
