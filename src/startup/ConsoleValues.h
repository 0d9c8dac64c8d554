#pragma once
// The console-wide values every subsystem may read: who started the console and
// which bridge and conference it watches. Start-up and the control replies set them.
#include "startup/LaunchParams.h"

#include <QString>

struct ConsoleValues
{
    bool diagnostic = false;
    LaunchParams launch;
    QString bridgeId;
    QString confId;
};
