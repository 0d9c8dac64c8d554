/*
 * Appends lines to log files, creating the folder when needed, and reports each outcome to one
 * shared object. That object remembers which paths are failing, so its signal marks the start of a
 * stretch of failures while callers still learn of every failure from the returned bool. Text
 * lines are encoded to CP949 first; byte lines go in as given.
 */
#include "TraceLog.h"

#include "base/ConsoleFolders.h"
#include "base/Cp949.h"
#include "base/SafeFileWrite.h"

#include <QDate>
#include <QDir>

TraceLog &TraceLog::events()
{
    static TraceLog instance;
    return instance;
}

bool TraceLog::appendLine(const QString &folder, const QString &fileName, const QString &line)
{
    return appendBytes(folder, fileName, Cp949::encode(line));
}

bool TraceLog::appendBytes(const QString &folder, const QString &fileName, const QByteArray &line)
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
    events().recordOutcome(path, failure);
    return failure.isEmpty();
}

void TraceLog::recordOutcome(const QString &path, const QString &failure)
{
    if (failure.isEmpty()) {
        // A success ends the stretch: the next failure on this path is announced again.
        m_failing.remove(path);
        return;
    }
    // One announcement per stretch of failures: a box per envelope would bury the console.
    if (m_failing.contains(path)) return;
    // Noted before the signal, so a write to this path that fails while a receiver is still
    // handling it is not announced a second time.
    m_failing.insert(path);
    emit writeFailed(failure);
}

QString TraceLog::logFolder()
{
    return ConsoleFolders::files() + QStringLiteral("Log");
}

QString TraceLog::sockTraceName()
{
    return QStringLiteral("zevweb_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("_sock.log");
}

QString TraceLog::diagnosticName()
{
    return QStringLiteral("WEB_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".log");
}
