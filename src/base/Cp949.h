#pragma once
// The console's code page at its edges: the wire, the files and the byte widths of
// the tables are CP949; inside, every text is a QString.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Cp949 {

// Decodes CP949 bytes. Pure-ASCII input (almost every received field) skips the
// full conversion. Bytes that are not valid CP949 become U+FFFD.
QString decode(QByteArrayView bytes);

// Encodes to CP949; characters the code page lacks become "?".
QByteArray encode(QStringView text);

// Number of bytes the text takes in CP949 (a character outside the code page counts as 1, as its "?").
qsizetype byteWidth(const QString &text);

// The longest prefix of the text whose CP949 form fits in maxBytes; never ends in
// half of a two-byte character.
QString cutToWidth(const QString &text, qsizetype maxBytes);
// The length (in UTF-16 units) of that prefix.
qsizetype fittingLength(QStringView text, qsizetype maxBytes);

bool isAscii(QByteArrayView bytes);

} // namespace Cp949
