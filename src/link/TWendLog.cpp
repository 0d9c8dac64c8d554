#include "TWendLog.h"

#include "codec/Cp949.h"
#include "codec/ConsoleError.h"
#include "codec/ConsoleFolders.h"
#include "codec/TextUtil.h"

#include <QDate>
#include <QDir>
#include <QFile>

void TWendLog::appendLine(const QString &folder, const QString &fileName, const QString &line)
{
    appendBytes(folder, fileName, Cp949::encode(line));
}

void TWendLog::appendBytes(const QString &folder, const QString &fileName, const QByteArray &line)
{
    if (!QDir().mkpath(folder))
        throw ConsoleError::inOut(QStringLiteral("폴더를 만들 수 없습니다: ") + folder);
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ConsoleError::inOut(file.errorString() + QStringLiteral(": ") + file.fileName());
    QByteArray bytes = line;
    bytes.append("\r\n");
    if (file.write(bytes) != bytes.size())
        throw ConsoleError::inOut(file.errorString() + QStringLiteral(": ") + file.fileName());
}

QString TWendLog::logFolder()
{
    return ConsoleFolders::files() + QStringLiteral("Log");
}

QString TWendLog::sockTraceName()
{
    return QStringLiteral("zevweb_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("_sock.log");
}

QString TWendLog::diagnosticName()
{
    return QStringLiteral("WEB_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".log");
}
