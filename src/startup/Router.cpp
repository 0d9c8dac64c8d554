#include "Router.h"

#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "base/TraceLog.h"
#include "startup/ErrorReporter.h"
#include "startup/LogPane.h"

#include <QDateTime>
#include <QScopeGuard>

#include <cstring>

namespace {
QByteArrayView familyOf(QByteArrayView command)
{
    const qsizetype dot = command.indexOf('.');
    return dot < 0 ? command : command.first(dot);
}

// Keys of another length, nearly every key compared, are told apart without a call.
bool sameKey(const QByteArray &key, QByteArrayView bytes)
{
    return key.size() == bytes.size() && std::memcmp(key.constData(), bytes.data(), size_t(bytes.size())) == 0;
}
} // namespace

Router::Family &Router::family(QByteArrayView key)
{
    for (Family &f : m_families)
        if (f.key == key) return f;
    m_families.push_back({key.toByteArray(), {}, {}});
    return m_families.back();
}

void Router::registerFamily(QByteArray family, Handler handler)
{
    this->family(family).rest = std::move(handler);
}

void Router::registerCommand(QByteArray command, Handler handler)
{
    family(familyOf(command)).commands.push_back({std::move(command), std::move(handler)});
}

void Router::routeEnvelope(QByteArrayView envelope)
{
    if (TextUtil::trimmed(envelope).isEmpty()) return;
    ++m_routed;
    // A handler that opens a box lets the event loop route more envelopes meanwhile:
    // those get a field list of their own, so the fields the outer handler still reads
    // are never overwritten under it.
    FieldList nested;
    FieldList &fields = m_depth == 0 ? m_fields : nested;
    ++m_depth;
    const auto leave = qScopeGuard([this] { --m_depth; });
    m_reporter.guard([&] {
        fields.copyFrom(envelope);
        const QByteArrayView command = fields.raw(2);
        const QByteArrayView family = familyOf(command);
        if (m_log.enabled()) logEnvelope(family, command, envelope);
        dispatch(family, command, fields);
    });
}

void Router::dispatch(QByteArrayView family, QByteArrayView command, const FieldList &fields)
{
    for (const Family &f : m_families) {
        if (!sameKey(f.key, family)) continue;
        for (const Entry &e : f.commands)
            if (sameKey(e.key, command)) return e.handler(command, fields);
        if (f.rest) return f.rest(command, fields);
        break;
    }
    if (m_log.enabled())
        m_log.show(QStringLiteral("ERROR : ") + Cp949::decode(family) + QStringLiteral(" : ") +
                   Cp949::decode(command) + QStringLiteral(" : ") + Cp949::decode(fields.envelope()));
}

void Router::logEnvelope(QByteArrayView family, QByteArrayView command, QByteArrayView envelope)
{
    m_log.show(Cp949::decode(family) + QStringLiteral(" : ") + Cp949::decode(command));
    // A line that cannot be written is told once by the log itself; the envelope is still routed.
    TraceLog::appendLine(TraceLog::logFolder(), TraceLog::diagnosticName(),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd hhmmss")) +
                             QStringLiteral(" : ") + Cp949::decode(envelope));
}
