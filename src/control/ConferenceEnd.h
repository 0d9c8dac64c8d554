#pragma once
// "회의종료": hang everybody up first, then destroy the conference on the bridge.
// When the conference has ended, the meeting's report is saved without asking and
// the closing box names it.
#include <QString>
#include <functional>

class CallControl;
class ConferenceHeader;
class Dialogs;
class Lifecycle;
class PartyTable;
class RequestPath;
struct ConsoleValues;

class ConferenceEnd
{
public:
    ConferenceEnd(RequestPath &requests, PartyTable &table, const ConferenceHeader &header,
                  const ConsoleValues &values, Dialogs &dialogs, Lifecycle &lifecycle, CallControl &calls)
        : m_requests(requests), m_table(table), m_header(header), m_values(values), m_dialogs(dialogs),
          m_lifecycle(lifecycle), m_calls(calls)
    {
    }
    void endConference();

    // Writes the report where reports go and returns its path; throws ConsoleError.
    using ReportSaver = std::function<QString()>;
    void setReportSaver(ReportSaver saver) { m_saveReport = std::move(saver); }
    // The conference has ended: the report is saved; returns the closing box's addition.
    QString conferenceEnded();

private:
    RequestPath &m_requests;
    PartyTable &m_table;
    const ConferenceHeader &m_header;
    const ConsoleValues &m_values;
    Dialogs &m_dialogs;
    Lifecycle &m_lifecycle;
    CallControl &m_calls;
    ReportSaver m_saveReport;
};
