/*
 * Builds a complete import from a server address: the constructor writes a settings file, opens
 * it, gives the link a control key, sets the values that later show up in queries and requests,
 * then creates the import over them. A test calls load(), which runs the event loop until loading
 * ends, and then reads the outcome from the helpers, the dialogs, the log and the link.
 */
#pragma once
// A directory import over a recording link, with the settings file pointing at the
// test's server and scripted message boxes.
#include "base/LongWork.h"
#include "base/SlicedJobs.h"
#include "entry/DirectoryImport.h"
#include "startup/GroupSend.h"
#include "startup/ConsoleValues.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "startup/Settings.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct Import
{
    QTemporaryDir dir;
    std::unique_ptr<Settings> settings;
    LogPane log{true};
    FakeLink link;
    RequestPath requests{log};
    ConsoleValues values;
    ScriptedDialogs dialogs;
    LongWork marks;
    SlicedJobs jobs{marks};
    GroupSend sending{requests, dialogs, jobs};
    // Declared last so that it is destroyed first, while the members it was built on still exist.
    std::unique_ptr<DirectoryImport> core;

    explicit Import(const QString &url, int timeoutMs = 10000)
    {
        const QString ini = dir.filePath("orvanta-console.ini");
        {
            // The inner scope matters: QSettings writes its values out when destroyed, before
            // Settings opens the same file.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("Directory/Url", url);
            s.setValue("Directory/TimeoutMs", timeoutMs);
        }
        settings = std::make_unique<Settings>(ini);
        requests.setLink(&link);
        link.setKey(Slot::Control, "KC");
        values.confId = "C7";
        values.launch.directoryNumber = 42;
        core = std::make_unique<DirectoryImport>(requests, values, *settings, dialogs, log);
    }
    bool load()
    {
        core->startLoading();
        return QTest::qWaitFor([this] { return !core->loading(); }, 30000);
    }
    QStringList groups() const
    {
        QStringList out;
        for (const DirectoryGroup &g : core->groups()) out << QString::number(g.number) + "=" + g.name;
        return out;
    }
    QString shownName(qsizetype pos) const
    {
        return core->mdUser().text(core->mdUser().shown(pos), PersonText::sname);
    }
};
