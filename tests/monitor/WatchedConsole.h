#pragma once
// A console whose table is watched the way the grid sees it: every routed message
// must leave the watcher settled.
#include "TableWatcher.h"
#include "support/SessionFixture.h"

#include <QStringList>

struct WatchedConsole : SessionFixture
{
    TableWatcher watch{session.table};

    void feed(const QByteArray &envelope)
    {
        route(envelope);
        watch.settle(QString::fromLatin1(envelope.left(60)));
    }
    void feed(const QByteArrayList &envelopes)
    {
        for (const QByteArray &e : envelopes) feed(e);
    }
    QStringList ids() const
    {
        QStringList out;
        session.table.forEach([&](const PartyRow &r) { out << r.partyId().toString(); });
        return out;
    }
};
