#pragma once
// "회의 보고서 저장": asks where to save the meeting report (the data folder and
// "회의보고서_{conference}_{yyyyMMdd}.pdf" offered, dated the meeting's day), builds it off the event loop,
// and tells the operator where it went or why it could not be written. When the
// conference ends, the report is saved without asking in the console's data folder.
#include <QObject>
#include <QString>
#include <functional>

class ConferenceEnd;
class ConferenceHeader;
class Dialogs;
class ErrorReporter;
class MeetingRecorder;
class QAction;
class QWidget;
class ReportBuilder;

class ReportSaving : public QObject
{
    Q_OBJECT
public:
    ReportSaving(MeetingRecorder &recorder, ConferenceHeader &header, ConferenceEnd &end,
                 ErrorReporter &reporter, Dialogs &dialogs, QWidget &window);
    ~ReportSaving() override;

    void bind(QAction &action);
    // Asks where to save, asks once before replacing the PDF or the JSON beside it, and
    // starts the build.
    void save();
    // Where the operator saves, given the suggested path ("" cancels); the save dialog unless set (tests).
    void setPathChooser(std::function<QString(const QString &)> choose) { m_choosePath = std::move(choose); }
    // The conference ended: a fresh file in the data folder (never an earlier report of
    // the day); returns its path once written, throws ConsoleError when it cannot be.
    QString saveAtEnd();
    void setFolder(const QString &folder) { m_folder = folder; } // the data folder unless set
    ReportBuilder &builder() { return *m_builder; }

private:
    MeetingRecorder &m_recorder;
    ConferenceHeader &m_header;
    ConferenceEnd &m_end;
    ErrorReporter &m_reporter;
    Dialogs &m_dialogs;
    QWidget &m_window;
    ReportBuilder *m_builder;
    QString m_folder;
    std::function<QString(const QString &)> m_choosePath;
    bool m_asked = false; // the build running is the operator's: its end is announced
};
