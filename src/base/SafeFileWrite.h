#pragma once
// The one way the console writes a file. A full disk or a vanished folder must
// never leave an emptied or half-written file behind and must never pass for
// success: every step is checked, and what was there before stays whole.
#include <QByteArrayView>
#include <QString>

namespace SafeFileWrite {

// Replaces the file with exactly these bytes, or leaves the old file as it was.
// Returns an empty text on success, else the error box's text naming the file.
[[nodiscard]] QString replaceWhole(const QString &path, QByteArrayView bytes);

// Adds the bytes at the end of the file (created if missing), all of them or none:
// a write that fails part-way is cut back to the old end, and a file this call
// created is removed again. Returns an empty text on success, else the error
// box's text naming the file.
[[nodiscard]] QString appendWhole(const QString &path, QByteArrayView bytes);

} // namespace SafeFileWrite
