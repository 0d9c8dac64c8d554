#include "ConsoleFolders.h"

#include "base/TextUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ConsoleFolders {

namespace {
QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder.append(QLatin1Char('/'));
    return folder;
}

// Tried by creating a file: permissions alone do not tell (a read-only mount, an
// administrator's account).
bool canCreateFileIn(const QString &folder)
{
    if (folder.isEmpty() || !QDir(folder).exists()) return false;
    QTemporaryFile probe(withSeparator(folder) + QStringLiteral("probe-XXXXXX.tmp"));
    return probe.open();
}
} // namespace

QString writableOr(const QString &preferred)
{
    if (canCreateFileIn(preferred)) return withSeparator(preferred);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withSeparator(data);
}

QString files()
{
    // An installed program's folder is the system's, even for an administrator who could write it.
    static const QString chosen = TextUtil::exeFolder().startsWith(QLatin1String("/usr/"))
                                      ? writableOr(QString())
                                      : writableOr(TextUtil::exeFolder());
    return chosen;
}

QString settingsFile()
{
    const QString beside = TextUtil::exeFolder() + QStringLiteral("orvanta-console.ini");
    if (QFileInfo::exists(beside)) return beside;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Orvanta/") +
           QStringLiteral("orvanta-console.ini");
}

} // namespace ConsoleFolders
