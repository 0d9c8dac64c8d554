#pragma once
// Append-only daily log files in the folder "Log" of the console's files (beside the
// executable when that can be written, else the user's data folder). Each line
// opens, appends and closes its file, so nothing stays open between lines.
//
// While tracing or logging is on, a line is written for every envelope or read, so
// a write that fails (a full disk, a folder that cannot be made) never throws into
// the work that logged it: the failure is announced once through writeFailed, and
// again only after a write to that file has succeeded in between. A line that
// cannot be added whole leaves the file as it was.
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

class TraceLog : public QObject
{
    Q_OBJECT
public:
    // The one object whose writeFailed the error reporter listens to.
    static TraceLog &events();

    // True when the line was written.
    static bool appendLine(const QString &folder, const QString &fileName, const QString &line);
    // The line as CP949 bytes already (raw frames go to the trace as they crossed the wire).
    static bool appendBytes(const QString &folder, const QString &fileName, const QByteArray &line);

    static QString logFolder();      // ConsoleFolders::files() + "Log"
    static QString sockTraceName();  // "zevweb_yyyymmdd_sock.log", today
    static QString diagnosticName(); // "WEB_yyyymmdd.log", today

signals:
    // The error box's text, naming the file.
    void writeFailed(const QString &text);

private:
    TraceLog() = default;
    void recordOutcome(const QString &path, const QString &failure);
    QSet<QString> m_failing; // files whose last write failed and was announced
};
