#pragma once
// routeEnvelope: every received envelope is split once into the current field list
// and handed to the handler registered for its command, or else for its command
// family (the text before the first "."). Subsystems register their own messages,
// so a new message or family never means editing the router, and the router's
// tables are the one place where a command meets its handler.
#include "wire/FieldList.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <functional>
#include <vector>

class ErrorReporter;
class LogPane;

class Router
{
public:
    using Handler = std::function<void(QByteArrayView command, const FieldList &fields)>;

    Router(ErrorReporter &reporter, LogPane &log) : m_reporter(reporter), m_log(log) {}

    void registerFamily(QByteArray family, Handler handler);
    // One command of a family handled elsewhere; wins over its family's handler.
    void registerCommand(QByteArray command, Handler handler);

    // Routes one envelope. A malformed one (no command, a bad number, fewer fields
    // than its count) is reported and dropped; the envelopes after it route as usual.
    void routeEnvelope(QByteArrayView envelope);

    quint64 routedCount() const { return m_routed; }
    const FieldList &fields() const { return m_fields; }

private:
    // Commands and families by key, in one open-addressed table: every envelope looks
    // up its command, and its family only when no handler has the command itself.
    // A key is compared as its length and first eight bytes, so nearly every probe is
    // decided without reading the key's bytes.
    struct Key
    {
        qsizetype size = 0;
        quint64 head = 0; // the first eight bytes, zero past the end
        bool operator==(const Key &) const = default;
    };
    struct Slot
    {
        QByteArray name; // empty: a free slot
        Key key;
        bool family = false;
        Handler handler;
    };
    static Key keyOf(QByteArrayView bytes)
    {
        // The first byte lowest. Commands are four bytes long or more: loaded whole (two
        // overlapping loads below eight), not a byte at a time, for every envelope.
        Key k{bytes.size(), 0};
        const auto *p = reinterpret_cast<const uchar *>(bytes.data());
        const qsizetype n = bytes.size();
        if (n >= 8) {
            k.head = qFromLittleEndian<quint64>(p);
        } else if (n >= 4) {
            k.head = quint64(qFromLittleEndian<quint32>(p)) |
                     (quint64(qFromLittleEndian<quint32>(p + n - 4)) << (8 * (n - 4)));
        } else {
            for (qsizetype i = 0; i < n; ++i) k.head |= quint64(p[i]) << (8 * i);
        }
        return k;
    }
    const Slot *find(QByteArrayView name, bool family) const;
    Slot &place(QByteArrayView name, bool family);
    void route(QByteArrayView envelope, FieldList &fields);
    void dispatch(QByteArrayView command, const FieldList &fields);
    void logEnvelope(QByteArrayView family, QByteArrayView command, QByteArrayView envelope);

    ErrorReporter &m_reporter;
    LogPane &m_log;
    FieldList m_fields; // reused envelope after envelope
    int m_depth = 0;
    std::vector<Slot> m_slots; // a power of two long, at most half used
    qsizetype m_used = 0;
    quint64 m_routed = 0;
};
