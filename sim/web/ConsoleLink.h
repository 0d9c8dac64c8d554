#pragma once
// The conference web page's side of the console's start: the link that hands the
// console its four launch arguments, the first three scrambled, every value
// percent-encoded.
#include <QString>

namespace sim {

QString consoleLink(const QString &key, const QString &passcode, const QString &directoryNumber,
                    const QString &role = QStringLiteral("A"));

} // namespace sim
