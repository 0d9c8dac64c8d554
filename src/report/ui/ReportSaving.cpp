/*
 * Saves the meeting report in two ways that share one builder. The operator's action runs save(),
 * which returns while the build goes on and leaves the outcome to the finished handler. The end of
 * the conference runs saveAtEnd(), which waits and gives its caller the path or an exception.
 * m_asked tells the handler which of the two it is hearing from.
 */
#include "ReportSaving.h"

#include "base/ConsoleFolders.h"
#include "control/ConferenceEnd.h"
#include "monitor/ConferenceHeader.h"
#include "report/MeetingRecorder.h"
#include "report/ReportFiles.h"
#include "report/ui/ReportBuilder.h"
#include "startup/Dialogs.h"
#include "startup/ErrorReporter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

ReportSaving::ReportSaving(MeetingRecorder &recorder, ConferenceHeader &header, ConferenceEnd &end,
                           ErrorReporter &reporter, Dialogs &dialogs, QWidget &window)
    : QObject(&window), m_recorder(recorder), m_header(header), m_end(end), m_reporter(reporter),
      m_dialogs(dialogs), m_window(window), m_builder(new ReportBuilder(recorder, header, this)),
      m_folder(ConsoleFolders::files())
{
    m_end.setReportSaver([this] { return saveAtEnd(); });
    connect(m_builder, &ReportBuilder::finished, this,
            [this](const QString &path, const std::optional<ConsoleError> &error) {
                // A build from saveAtEnd() does not set m_asked, so it ends without a message
                // here.
                if (!m_asked) return;
                m_asked = false;
                if (error) {
                    const ConsoleError e = *error;
                    // Thrown inside guard() so that a failed build takes the same route as an
                    // exception from save() in bind().
                    m_reporter.guard([&e] { throw e; });
                    return;
                }
                m_dialogs.inform(
                    QStringLiteral("회의 보고서를 저장했습니다.\r%1").arg(QDir::toNativeSeparators(path)));
            });
    // The save dialog's own question knows only the PDF; the core asks once about
    // both files the save replaces.
    m_choosePath = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(&m_window, QStringLiteral("회의 보고서 저장"), suggested,
                                            QStringLiteral("PDF (*.pdf)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
}

ReportSaving::~ReportSaving()
{
    // The saver captured this object, so it must not stay behind in m_end.
    m_end.setReportSaver({});
}

QString ReportSaving::saveAtEnd()
{
    if (m_builder->busy()) m_builder->waitForFinished(); // the operator's own report first
    // Chosen after the wait, when the operator's build is over and its file can count as taken.
    const QString path = ReportFiles::freshPathIn(m_folder, m_header.confName(), m_recorder.meetingDate());
    m_builder->start(path);
    if (const std::optional<ConsoleError> failed = m_builder->waitForFinished()) throw *failed;
    return QDir::toNativeSeparators(path);
}

void ReportSaving::bind(QAction &action)
{
    connect(&action, &QAction::triggered, this, [this] { m_reporter.guard([this] { save(); }); });
}

void ReportSaving::save()
{
    if (m_builder->busy()) {
        m_dialogs.error(QStringLiteral("회의 보고서를 작성하고 있습니다. 끝난 뒤에 다시 저장하세요."));
        return;
    }
    const QString name = ReportFiles::defaultFileName(m_header.confName(), m_recorder.meetingDate());
    const QString path = m_choosePath(QDir(m_folder).filePath(name));
    if (path.isEmpty() || !ReportFiles::mayReplace(path, m_dialogs)) return;
    // A start() that returns false leaves nothing to announce.
    m_asked = m_builder->start(path);
}
