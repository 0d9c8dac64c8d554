#pragma once
// The fields of the envelope being routed, split once at "~", CR and LF, plus the
// one extra empty field every handler may rely on. Fields are views into the
// envelope; handlers read them by number.
#include "base/ConsoleError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

class FieldList
{
    struct Span
    {
        qsizetype offset;
        qsizetype length;
    };

public:
    FieldList() = default;
    explicit FieldList(QByteArray envelope) { assign(std::move(envelope)); }
    // A copy splits its own bytes, never the other list's.
    FieldList(const FieldList &other) { *this = other; }
    FieldList &operator=(const FieldList &other);
    FieldList(FieldList &&) noexcept = default; // the bytes move with their buffers
    FieldList &operator=(FieldList &&) noexcept = default;

    // Splits the (untrimmed) envelope: "~", CR and LF separate fields (CR LF once),
    // a zero byte ends the text, a separator at the very end adds no field.
    void assign(QByteArray envelope);
    // The same for bytes the caller keeps: copied into the list's own buffer, which is
    // reused from one envelope to the next, so routing allocates nothing per envelope.
    void copyFrom(QByteArrayView envelope);

    // Entries including the extra empty field.
    qsizetype count() const { return m_count; }
    QByteArrayView envelope() const { return {m_data, m_size}; }

    // Throws ConsoleError (range) past the last entry: a malformed envelope must not
    // read beyond what it carries.
    QByteArrayView raw(qsizetype index) const;
    // Whether raw(index) is there, and the error it throws when it is not.
    bool has(qsizetype index) const { return index >= 0 && index < count(); }
    ConsoleError missing(qsizetype index) const;
    // raw() for an index has() vouched for: no check on the path of every field.
    QByteArrayView at(qsizetype index) const
    {
        const Span s = m_fields[size_t(index)];
        return QByteArrayView(m_data + s.offset, s.length);
    }
    QByteArrayView trimmedRaw(qsizetype index) const;
    QString text(qsizetype index) const;    // untrimmed, decoded from CP949
    QString trimmed(qsizetype index) const; // trimmed, decoded from CP949
    QString wide(qsizetype index) const;    // trimmed, decoded from the wide-text hex form
    int integer(qsizetype index) const;     // untrimmed strict decimal
    int trimmedInteger(qsizetype index) const;
    int integerOrZero(qsizetype index) const; // trimmed strict decimal; an empty field reads 0

private:
    void split(bool roomBehind);
    QByteArray m_envelope;   // what assign() was handed
    std::vector<char> m_copy; // what copyFrom() copied, with readable room behind; kept for the next
    const char *m_data = nullptr; // the envelope split, in one of the two
    qsizetype m_size = 0;
    // Room for the most fields an envelope of its size can have, kept from one envelope to
    // the next: the split writes each field without a check. m_count of them are in use.
    std::vector<Span> m_fields;
    qsizetype m_count = 0;
    static constexpr qsizetype kRoomBehind = 16; // readable bytes kept past the envelope's end
};
