#pragma once
// Reads fields of a field list without throwing: the first field that is missing or
// malformed is remembered as the error the throwing reads would have raised, and
// every read after it gives an empty value. A decoder reads its fields in the order
// the message is checked, so the error it hands back names the same field.
#include "base/ConsoleError.h"
#include "wire/FieldList.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>

class FieldReader
{
public:
    explicit FieldReader(const FieldList &fields) : m_fields(fields) {}

    QByteArrayView raw(qsizetype index);
    QByteArrayView trimmedRaw(qsizetype index);
    QString text(qsizetype index);    // untrimmed CP949
    QString trimmed(qsizetype index); // CP949
    QString wide(qsizetype index);
    int integer(qsizetype index); // untrimmed strict decimal
    int trimmedInteger(qsizetype index);
    int integerOrZero(qsizetype index); // an empty field reads 0

    bool failed() const { return m_error.has_value(); }
    const std::optional<ConsoleError> &error() const { return m_error; }
    // Hands the error on and forgets it (a decoder's later stage reads afresh).
    std::optional<ConsoleError> takeError() { return std::exchange(m_error, std::nullopt); }
    void fail(ConsoleError error)
    {
        if (!m_error) m_error = std::move(error);
    }

private:
    int toInteger(QByteArrayView text);

    const FieldList &m_fields;
    std::optional<ConsoleError> m_error;
};
