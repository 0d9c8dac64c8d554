/*
 * Appends lines, each closed by CR LF, to log files and reports write trouble once per path
 * instead of once per line. Text is encoded as CP949 and then takes the same route as raw bytes.
 * Each outcome reaches one shared object, which remembers the paths now failing and emits the
 * signal. File names carry today's local date, so a caller that asks for the name per line changes
 * file at midnight.
 */
#include "TWendLog.h"

#include "codec/ConsoleFolders.h"
#include "codec/Cp949.h"
#include "codec/SafeFileWrite.h"

#include <QDate>
#include <QDir>

TWendLog &TWendLog::events()
{
    static TWendLog instance;
    return instance;
}

bool TWendLog::appendLine(const QString &folder, const QString &fileName, const QString &line)
{
    return appendBytes(folder, fileName, Cp949::encode(line));
}

bool TWendLog::appendBytes(const QString &folder, const QString &fileName, const QByteArray &line)
{
    const QString path = QDir(folder).filePath(fileName);
    QString failure;
    if (!QDir().mkpath(folder)) {
        failure = QStringLiteral("폴더를 만들 수 없습니다: ") + QDir::toNativeSeparators(folder);
    } else {
        QByteArray bytes = line;
        bytes.append("\r\n");
        failure = SafeFileWrite::appendWhole(path, bytes);
    }
    // Recorded per file path even when the folder was the trouble, so two files in one missing
    // folder are announced separately.
    events().recordOutcome(path, failure);
    return failure.isEmpty();
}

void TWendLog::recordOutcome(const QString &path, const QString &failure)
{
    if (failure.isEmpty()) {
        // A success ends the stretch: fail, fail, success, fail on one path emits twice.
        m_failing.remove(path);
        return;
    }
    // One announcement per stretch of failures: a box per envelope would bury the console.
    if (m_failing.contains(path)) return;
    m_failing.insert(path);
    emit writeFailed(failure);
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
