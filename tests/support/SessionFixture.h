#pragma once
// A console core with scripted boxes, a settings file in a temporary folder and a
// link that records what would be sent.
#include "FakeLink.h"
#include "ScriptedDialogs.h"
#include "wire/FrameCodec.h"
#include "core/ConsoleCore.h"
#include "startup/Settings.h"

#include <QTemporaryDir>

struct SessionFixture
{
    explicit SessionFixture(bool diagnostic = false)
        : settings(dir.filePath("orvanta-console.ini")), session(dialogs, settings, diagnostic)
    {
        session.connection.attachLink(&link);
        session.values.launch.role = QStringLiteral("A");
    }

    // Routes envelopes as if they had arrived, one at a time.
    void route(std::initializer_list<QByteArray> envelopes)
    {
        for (const QByteArray &e : envelopes) session.router.routeEnvelope(e);
    }
    void route(const QByteArray &envelope) { session.router.routeEnvelope(envelope); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Settings settings;
    FakeLink link;
    ConsoleCore session;
};
