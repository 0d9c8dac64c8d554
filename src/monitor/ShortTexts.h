#pragma once
// Codes and flags make up most of a participant's fields ("0", "1", "1026", "H"):
// stored as one shared copy each instead of one allocation per row and field, so a
// conference of 100,000 participants does not hold a million copies of "1".
#include <QByteArrayView>
#include <QString>

namespace ShortTexts {

// The shared copy of a short ASCII text (up to four characters); any other text as it is.
// The pool is bounded, so texts from the bridge cannot grow it without limit.
QString shared(const QString &text);
QString shared(QStringView text);

// The same for ASCII bytes as they arrived; a code already in the pool costs no allocation.
QString sharedAscii(QByteArrayView ascii);

} // namespace ShortTexts
