#pragma once
// routeEnvelope: every received envelope is split once into the current field list
// and handed to the handler registered for its command, or else for its command
// family (the text before the first "."). Subsystems register their own messages,
// so a new message or family never means editing the router, and the router's
// tables are the one place where a command meets its handler.
#include "wire/FieldList.h"

#include <QByteArray>
#include <QByteArrayView>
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
    struct Entry
    {
        QByteArray key;
        Handler handler;
    };
    // A family's own commands, then its handler for the rest of it.
    struct Family
    {
        QByteArray key;
        Handler rest;
        std::vector<Entry> commands;
    };
    Family &family(QByteArrayView key);
    void dispatch(QByteArrayView family, QByteArrayView command, const FieldList &fields);
    void logEnvelope(QByteArrayView family, QByteArrayView command, QByteArrayView envelope);

    ErrorReporter &m_reporter;
    LogPane &m_log;
    FieldList m_fields; // reused envelope after envelope
    int m_depth = 0;
    // A handful of families of a dozen commands each: a linear scan beats hashing a
    // view per envelope, and the family is found before its commands are compared.
    std::vector<Family> m_families;
    quint64 m_routed = 0;
};
