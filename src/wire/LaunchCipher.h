#pragma once
// The launch-parameter cipher: hex text, then a running 16-bit key whose high byte
// is XORed onto each byte and which is fed by the scrambled byte.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace LaunchCipher {

constexpr quint16 kStartKey = 9847;

// Throws ConsoleError (conversion) for a pair that is not hexadecimal. An odd last
// character is ignored. Any length is decoded whole.
QString decode(QByteArrayView text, quint16 startKey = kStartKey);

// The caller's side: scrambles a text so that decode() gives it back.
QByteArray encode(const QString &plain, quint16 startKey = kStartKey);

} // namespace LaunchCipher
