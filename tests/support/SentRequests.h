#pragma once
// What a command sent, as a test reads it: the envelopes decoded, and the requests
// echoed to the log pane ("S : " lines).
#include "base/Cp949.h"
#include "startup/LogPane.h"

#include <QByteArrayList>
#include <QStringList>

namespace SentRequests {

inline QStringList decoded(const QByteArrayList &envelopes)
{
    QStringList out;
    for (const QByteArray &e : envelopes) out << Cp949::decode(e);
    return out;
}

inline QStringList echoes(const LogPane &log)
{
    QStringList out;
    for (const QString &line : log.lines())
        if (line.startsWith(QLatin1String("S : "))) out << line.mid(4);
    return out;
}

} // namespace SentRequests
