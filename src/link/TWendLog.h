#pragma once
// Append-only daily log files in the folder "Log" beside the executable. Each line
// opens, appends and closes its file, so nothing stays open between lines.
#include <QByteArray>
#include <QString>

class TWendLog
{
public:
    // Throws ConsoleError (in/out) when the folder or file cannot be created or opened.
    static void appendLine(const QString &folder, const QString &fileName, const QString &line);
    // The line as CP949 bytes already (raw frames go to the trace as they crossed the wire).
    static void appendBytes(const QString &folder, const QString &fileName, const QByteArray &line);

    static QString logFolder(); // ExeFolder() + "Log"
    static QString sockTraceName(); // "zevweb_yyyymmdd_sock.log", today
    static QString diagnosticName(); // "WEB_yyyymmdd.log", today
};
