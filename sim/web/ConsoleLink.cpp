/*
 * Builds the launch link by scrambling the first three values and then percent-encoding all four,
 * so that no value can be mistaken for the link's own separators.
 */
#include "web/ConsoleLink.h"

#include "wire/LaunchCipher.h"

#include <QUrl>

namespace sim {

QString consoleLink(const QString &key, const QString &passcode, const QString &directoryNumber,
                    const QString &role)
{
    auto value = [](const QByteArray &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text)));
    };
    // One arg call for all four: in a chain, an encoded %2B in the key would be read as
    // placeholder %2.
    return QStringLiteral("orvanta-console://launch?key=%1&pass=%2&dir=%3&role=%4")
        .arg(value(LaunchCipher::encode(key)), value(LaunchCipher::encode(passcode)),
             value(LaunchCipher::encode(directoryNumber)), value(role.toUtf8()));
}

} // namespace sim
