#pragma once
// Builds a meeting report without holding up the window: the record is copied on
// the event loop a slice of participants per turn and the charts drawn there, then
// the PDF and its JSON are built and written on a worker thread while the header
// shows how far it got.
#include "base/ConsoleError.h"
#include "report/MeetingRecorder.h"
#include "report/ui/ReportCharts.h"

#include <QObject>
#include <QString>
#include <optional>

class ConferenceHeader;
class MeetingRecorder;
class QThread;

class ReportBuilder : public QObject
{
    Q_OBJECT
public:
    ReportBuilder(MeetingRecorder &recorder, ConferenceHeader &header, QObject *parent = nullptr);
    ~ReportBuilder() override; // a build still running is waited for: its files are written whole

    // Starts writing the PDF and, beside it, the JSON; false when a report is already being built.
    bool start(const QString &pdfPath);
    bool busy() const { return m_busy; }
    // Participants copied per event-loop turn (a cold copy of 10,000 takes 5 to 10 ms).
    void setRowsPerTurn(qsizetype rows) { m_rowsPerTurn = rows; }
    // Runs the event loop until the build ends (the window keeps painting); returns
    // the failure, if any.
    std::optional<ConsoleError> waitForFinished();
    const QString &lastPath() const { return m_path; }

signals:
    void progress(int percent);
    // After the files are written or the build failed (error then set).
    void finished(const QString &pdfPath, const std::optional<ConsoleError> &error);

private:
    void captureStep();
    void chartStep();
    void startWorker();
    void workerDone();
    void showProgress(int percent);

    MeetingRecorder &m_recorder;
    ConferenceHeader &m_header;
    QThread *m_thread = nullptr;
    bool m_busy = false;
    MeetingCapture m_capture;
    MeetingRecorder::CaptureCursor m_cursor;
    ReportCharts::Pictures m_charts;
    bool m_presenceDrawn = false;
    qsizetype m_rowsPerTurn = 10000;
    QString m_path;
    QString m_activity; // the header's text while building
    std::optional<ConsoleError> m_error;
};
