/*
 * Turns the fields of one envelope into text or numbers and remembers the first failure. Field
 * access goes through raw(), so once an error is set later reads see empty bytes, and a decoder
 * can read its fields in a row and test for failure once.
 */
#include "FieldReader.h"

#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "wire/WideText.h"

QByteArrayView FieldReader::raw(qsizetype index)
{
    if (m_error) return {};
    if (!m_fields.has(index)) {
        fail(m_fields.missing(index));
        return {};
    }
    return m_fields.at(index);
}

QByteArrayView FieldReader::trimmedRaw(qsizetype index)
{
    return TextUtil::trimmed(raw(index));
}

QString FieldReader::text(qsizetype index)
{
    return Cp949::decode(raw(index));
}

QString FieldReader::trimmed(qsizetype index)
{
    return Cp949::decode(trimmedRaw(index));
}

QString FieldReader::wide(qsizetype index)
{
    // After an earlier failure hex is empty; whatever decoding makes of that, fail() keeps the
    // first error.
    const QByteArrayView hex = trimmedRaw(index);
    std::optional<QString> text = WideText::tryDecode(hex);
    if (!text) {
        fail(WideText::notWideText(hex));
        return {};
    }
    return *std::move(text);
}

int FieldReader::toInteger(QByteArrayView text)
{
    if (m_error) return 0;
    int value = 0;
    if (!TextUtil::tryToInt(text, value)) fail(TextUtil::notAnInteger(text));
    return value;
}

int FieldReader::integer(qsizetype index)
{
    return toInteger(raw(index));
}

int FieldReader::trimmedInteger(qsizetype index)
{
    return toInteger(trimmedRaw(index));
}

int FieldReader::integerOrZero(qsizetype index)
{
    // A failed read is empty too and gives 0, so only failed() tells it from an empty field.
    const QByteArrayView t = trimmedRaw(index);
    return t.isEmpty() ? 0 : toInteger(t);
}
