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
        // Logged in on every channel, as a console is once its logins were answered:
        // a command without its channel's key would be refused.
        link.setKey(Slot::BridgeView, QStringLiteral("KB"));
        link.setKey(Slot::ConfView, QStringLiteral("KV"));
        link.setKey(Slot::Control, QStringLiteral("KC"));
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
