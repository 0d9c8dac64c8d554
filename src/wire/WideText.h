#pragma once
// Names and other free texts cross the link as four hex characters per UTF-16 code
// unit, low byte first, with "F8"/"F7" standing for a zero high/low byte.
#include "base/ConsoleError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace WideText {

QByteArray encode(const QString &text);
// Whether wire is exactly encode(text) and decodes to text, checked without building
// either: a message that repeats a stored name is told so without decoding it.
bool encodes(QStringView text, QByteArrayView wire);

// Throws ConsoleError (conversion) on a group that is not hexadecimal.
// A trailing group of 1 to 3 characters is ignored.
QString decode(QByteArrayView wire);
// The same into a caller's buffer of decodedLength(wire) units, so a text can be
// compared with what is stored before anything is allocated.
qsizetype decodedLength(QByteArrayView wire);
void decodeInto(QByteArrayView wire, char16_t *out);

// For readers that must not throw: decode() or nothing, and the error decode() throws.
std::optional<QString> tryDecode(QByteArrayView wire);
ConsoleError notWideText(QByteArrayView wire);

} // namespace WideText
