/*
 * Splits one received envelope into fields and hands them out by index as bytes, text or numbers.
 * assign keeps the bytes and records an offset and length per field; the readers here all go
 * through raw, which checks the index, and text is decoded only when asked for. A later assign
 * replaces all the fields.
 */
#include "FieldList.h"

#include "link/Cp949.h"
#include "link/WideText.h"
#include "startup/ConsoleError.h"
#include "startup/TextUtil.h"

#include <cstring>

void FieldList::assign(QByteArray envelope)
{
    m_envelope = std::move(envelope);
    m_fields.clear();
    const char *data = m_envelope.constData();
    qsizetype end = m_envelope.size();
    // The text ends at the first zero byte; whatever follows it is ignored.
    if (const void *nul = std::memchr(data, 0, size_t(end))) end = static_cast<const char *>(nul) - data;

    qsizetype start = 0;
    bool endedOnSeparator = false;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = data[i];
        if (c != '~' && c != '\r' && c != '\n') continue;
        m_fields.push_back({start, i - start});
        if (c == '\r' && i + 1 < end && data[i + 1] == '\n') ++i;
        start = i + 1;
        endedOnSeparator = (start == end);
    }
    // "a~b" gives a, b and the extra empty field; "a~" gives a and just the extra one, as a
    // closing separator opens no field of its own.
    if (!endedOnSeparator && (start < end || end == 0 || m_fields.empty()))
        m_fields.push_back({start, end - start});
    m_fields.push_back({end, 0}); // the extra empty field
}

QByteArrayView FieldList::raw(qsizetype index) const
{
    if (index < 0 || index >= count())
        throw ConsoleError(ConsoleError::Kind::Range,
                           QStringLiteral("field %1 of %2 read; envelope: %3")
                               .arg(index)
                               .arg(count())
                               .arg(Cp949::decode(QByteArrayView(m_envelope).first(std::min<qsizetype>(160, m_envelope.size())))));
    const Span s = m_fields[size_t(index)];
    // The view points into the stored envelope, so it must not be used after the next assign.
    return QByteArrayView(m_envelope.constData() + s.offset, s.length);
}

QByteArrayView FieldList::trimmedRaw(qsizetype index) const
{
    return TextUtil::trimmed(raw(index));
}

QString FieldList::text(qsizetype index) const
{
    return Cp949::decode(raw(index));
}

QString FieldList::trimmed(qsizetype index) const
{
    return Cp949::decode(trimmedRaw(index));
}

QString FieldList::wide(qsizetype index) const
{
    return WideText::wk_GetUnicode(trimmedRaw(index));
}

int FieldList::integer(qsizetype index) const
{
    return TextUtil::toInt(raw(index));
}

int FieldList::trimmedInteger(qsizetype index) const
{
    return TextUtil::toInt(trimmedRaw(index));
}
