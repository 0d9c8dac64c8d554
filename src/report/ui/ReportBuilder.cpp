/*
 * Runs one report build at a time as a chain of steps. The capture and the charts advance by
 * zero-delay timers on the builder's own thread, so other events get their turn in between; a
 * low-priority worker then builds the snapshot and writes the PDF and after it the JSON. The
 * worker leaves its failure in m_error, which is read once the thread has been joined, and
 * workerDone frees the builder before it announces the result.
 */
#include "ReportBuilder.h"

#include "monitor/ConferenceHeader.h"
#include "report/ReportFiles.h"
#include "report/ui/ReportCharts.h"
#include "report/ui/ReportPdf.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

ReportBuilder::ReportBuilder(MeetingRecorder &recorder, ConferenceHeader &header, QObject *parent)
    : QObject(parent), m_recorder(recorder), m_header(header)
{
}

ReportBuilder::~ReportBuilder()
{
    // No thread exists while capturing or drawing charts; the pending timer step then goes away
    // with this object, its receiver.
    if (!m_thread) return;
    m_thread->wait();
    delete m_thread;
}

bool ReportBuilder::start(const QString &pdfPath)
{
    if (m_busy) return false;
    m_busy = true;
    m_path = pdfPath;
    m_error.reset();
    m_capture = m_recorder.beginCapture();
    m_cursor = {};
    showProgress(0);
    captureStep();
    return true;
}

void ReportBuilder::captureStep()
{
    // False means rows remain: the same capture and cursor go into the next turn.
    if (!m_recorder.continueCapture(m_capture, m_cursor, m_rowsPerTurn)) {
        QTimer::singleShot(0, this, &ReportBuilder::captureStep);
        return;
    }
    m_charts = {};
    m_presenceDrawn = false;
    chartStep();
}

// Qt Charts draws on this thread only: one chart a turn, the pictures then travel to the worker.
void ReportBuilder::chartStep()
{
    if (!m_presenceDrawn) {
        m_charts.presence = ReportCharts::presenceChart(m_capture.presence);
        m_presenceDrawn = true;
    } else if (m_charts.votes.size() < m_capture.votes.size()) {
        m_charts.votes.push_back(ReportCharts::voteChart(m_capture.votes[m_charts.votes.size()]));
    }
    // With two votes, turn one draws the presence chart, turn two the first vote, and turn three
    // the second vote and starts the worker.
    if (m_charts.votes.size() < m_capture.votes.size()) {
        QTimer::singleShot(0, this, &ReportBuilder::chartStep);
        return;
    }
    startWorker();
}

void ReportBuilder::startWorker()
{
    // The exchange empties the members and gives the worker its own data, so the two threads share
    // neither capture nor pictures.
    m_thread = QThread::create([this, pdfPath = m_path, capture = std::exchange(m_capture, {}),
                                charts = std::exchange(m_charts, {})]() mutable {
        try {
            const MeetingSnapshot s = MeetingSnapshot::build(std::move(capture));
            const QByteArray pdf = ReportPdf::render(s, charts, [this](int percent) {
                // The callback runs on the worker; queuing brings the header update back to the
                // builder's thread.
                QMetaObject::invokeMethod(
                    this, [this, percent] { showProgress(percent); }, Qt::QueuedConnection);
            });
            ReportFiles::writeWhole(pdfPath, pdf);
            ReportFiles::writeJson(ReportFiles::jsonPathFor(pdfPath), s);
        } catch (const ConsoleError &e) {
            m_error = e;
        } catch (const std::exception &e) {
            m_error = ConsoleError::general(QString::fromLocal8Bit(e.what()));
        }
    });
    connect(m_thread, &QThread::finished, this, &ReportBuilder::workerDone, Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

void ReportBuilder::workerDone()
{
    if (!m_thread) return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_busy = false;
    // Text that something else has put in the header meanwhile is left standing.
    if (m_header.activity() == m_activity) m_header.setActivity(QString());
    m_activity.clear();
    emit finished(m_path, m_error);
}

std::optional<ConsoleError> ReportBuilder::waitForFinished()
{
    // When idle this returns at once with the last build's outcome.
    if (m_busy) {
        QEventLoop loop;
        connect(this, &ReportBuilder::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_error;
}

void ReportBuilder::showProgress(int percent)
{
    if (!m_busy) return;
    // Shown only while the header has nothing more pressing (a reconnection's countdown).
    if (m_header.activity().isEmpty() || m_header.activity() == m_activity) {
        // Remembered so that the next call recognises the header's text as its own and may replace
        // it.
        m_activity = QStringLiteral("회의 보고서 작성 중 %1%").arg(percent);
        m_header.setActivity(m_activity);
    }
    emit progress(percent);
}
