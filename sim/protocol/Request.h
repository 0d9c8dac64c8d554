#pragma once
// A received envelope, read defensively: a console is not trusted, so a missing field
// reads as empty, numbers are checked, and wide texts that are not hex are refused
// rather than thrown about.
#include "wire/FieldList.h"

#include <QStringList>
#include <optional>

namespace sim {

class Request
{
public:
    explicit Request(QByteArray envelope);

    QByteArrayView envelope() const { return m_fields.envelope(); }
    // Fields the envelope carries (without the extra empty one of the field list).
    qsizetype count() const { return m_fields.count() - 1; }

    QByteArrayView key() const { return raw(0); }
    QByteArrayView command() const { return field(2); }
    QByteArrayView family() const;

    QByteArrayView raw(qsizetype index) const;   // untrimmed; empty past the end
    QByteArrayView field(qsizetype index) const; // trimmed; empty past the end
    QString text(qsizetype index) const;         // trimmed, decoded from CP949
    std::optional<int> integer(qsizetype index) const;
    std::optional<QString> wide(qsizetype index) const;

    // A batch: the count at countIndex, then that many ids. Refused (nullopt) when the
    // count is not a positive number; ids the envelope does not carry are left out.
    std::optional<QStringList> batch(qsizetype countIndex) const;

private:
    FieldList m_fields;
};

} // namespace sim
