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
    // Commands are a few bytes long: a plain loop finds the dot sooner than a search call.
    for (qsizetype i = 0; i < command.size(); ++i)
        if (command[i] == '.') return command.first(i);
    return command;
}

size_t homeOf(quint64 head, qsizetype size, size_t mask)
{
    return size_t(((head ^ quint64(size)) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}
} // namespace

const Router::Slot *Router::find(QByteArrayView name, bool family) const
{
    if (m_slots.empty()) return nullptr;
    const Key key = keyOf(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = homeOf(key.head, key.size, mask);; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.name.isEmpty()) return nullptr;
        if (slot.key == key && slot.family == family &&
            (key.size <= 8 || std::memcmp(slot.name.constData() + 8, name.data() + 8, size_t(key.size - 8)) == 0))
            return &slot;
    }
}

Router::Slot &Router::place(QByteArrayView name, bool family)
{
    if (const Slot *known = find(name, family)) return const_cast<Slot &>(*known);
    if ((m_used + 1) * 2 > qsizetype(m_slots.size())) {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(32, m_slots.size() * 2)));
        m_used = 0;
        for (Slot &slot : old)
            if (!slot.name.isEmpty()) place(slot.name, slot.family) = std::move(slot);
    }
    const Key key = keyOf(name);
    const size_t mask = m_slots.size() - 1;
    size_t i = homeOf(key.head, key.size, mask);
    while (!m_slots[i].name.isEmpty())
        i = (i + 1) & mask;
    ++m_used;
    return m_slots[i] = Slot{name.toByteArray(), key, family, {}};
}

void Router::registerFamily(QByteArray family, Handler handler)
{
    if (family.isEmpty()) return;
    place(family, true).handler = std::move(handler);
}

void Router::registerCommand(QByteArray command, Handler handler)
{
    if (command.isEmpty()) return;
    Slot &slot = place(command, false);
    if (!slot.handler) slot.handler = std::move(handler); // the first handler of a command keeps it
}

void Router::routeEnvelope(QByteArrayView envelope)
{
    if (TextUtil::trimmed(envelope).isEmpty()) return;
    ++m_routed;
    ++m_depth;
    const auto leave = qScopeGuard([this] { --m_depth; });
    // A handler that opens a box lets the event loop route more envelopes meanwhile:
    // those get a field list of their own, so the fields the outer handler still reads
    // are never overwritten under it.
    if (m_depth > 1) {
        FieldList nested;
        route(envelope, nested);
    } else {
        route(envelope, m_fields);
    }
}

void Router::route(QByteArrayView envelope, FieldList &fields)
{
    m_reporter.guard([&] {
        fields.copyFrom(envelope);
        const QByteArrayView command = fields.raw(2);
        if (m_log.enabled()) logEnvelope(familyOf(command), command, envelope);
        dispatch(command, fields);
    });
}

void Router::dispatch(QByteArrayView command, const FieldList &fields)
{
    // The family is looked for only when the command has no handler of its own, as
    // nearly every received command has.
    if (const Slot *own = find(command, false); own && own->handler) return own->handler(command, fields);
    const QByteArrayView family = familyOf(command);
    if (const Slot *rest = find(family, true); rest && rest->handler) return rest->handler(command, fields);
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
