#pragma once
// A quiet simulator on free ports, and probes logged in on its demo conference.
#include "BridgeSimulator.h"
#include "ConsoleProbe.h"
#include "model/Conference.h"
#include "wire/Commands.h"

#include <memory>

struct SimHarness
{
    static sim::SimOptions quietOptions()
    {
        sim::SimOptions o;
        o.port = 0;
        o.quiet = true;
        o.httpPort = 0;
        o.keepAliveMs = 0;
        o.ringMs = 40;
        return o;
    }

    bool start(const sim::SimOptions &o = quietOptions())
    {
        sim = std::make_unique<sim::BridgeSimulator>(o);
        return sim->start() && sim->port() != 0;
    }

    QByteArray confId() const { return sim->demoConference().id().toLatin1(); }

    // A console logged in on all three channels, its initial picture taken away.
    std::unique_ptr<ConsoleProbe> hostConsole() const
    {
        auto c = std::make_unique<ConsoleProbe>(sim->port());
        if (c->login("BV").isEmpty() || c->login("ACC~1~" + confId()).isEmpty() || c->login("ACV~1~" + confId()).isEmpty())
            return {};
        c->next(Wire::Command::OperatorList); // the end of the initial picture
        c->clear();
        return c;
    }

    QByteArray idOf(const QString &name) const
    {
        const sim::Conference &conf = sim->demoConference();
        for (qsizetype i = 0; i < conf.count(); ++i)
            if (conf.at(i).name == name) return conf.at(i).id.toLatin1();
        return {};
    }

    std::unique_ptr<sim::BridgeSimulator> sim;
};
