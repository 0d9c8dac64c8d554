#pragma once
// "회의 보고서 저장": asks where to save the meeting report (the data folder and
// "회의보고서_{conference}_{yyyyMMdd}.pdf" offered), builds it off the event loop,
// and tells the operator where it went or why it could not be written.
#include <QObject>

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
    ReportSaving(MeetingRecorder &recorder, ConferenceHeader &header, ErrorReporter &reporter,
                 Dialogs &dialogs, QWidget &window);

    void bind(QAction &save);
    void saveClick();
    ReportBuilder &builder() { return *m_builder; }

private:
    ConferenceHeader &m_header;
    ErrorReporter &m_reporter;
    Dialogs &m_dialogs;
    QWidget &m_window;
    ReportBuilder *m_builder;
    bool m_asked = false; // the build running is the operator's: its end is announced
};
