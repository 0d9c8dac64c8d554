#pragma once
// The host's own telephone line in the conference: created and dialled as the
// participant "##관리자", joined, brought into the room and taken down again.
#include <QObject>
#include <QString>

class Dialogs;
class Operators;
class PartyTable;
class RequestPath;
class Settings;
struct ConsoleValues;

class OperatorLine : public QObject
{
    Q_OBJECT
public:
    OperatorLine(RequestPath &requests, PartyTable &table, Operators &operators, Settings &settings,
                 const ConsoleValues &values, Dialogs &dialogs, QObject *parent = nullptr)
        : QObject(parent), m_requests(requests), m_table(table), m_operators(operators), m_settings(settings),
          m_values(values), m_dialogs(dialogs)
    {
    }

    // The line button's tag: 0 "라인연결", 1 "라인끊기" (what the console last asked for).
    int opLineTag() const { return m_tag; }

    // "라인연결" / "라인끊기" (also "관리자추가"): writes the phone to the settings first.
    void toggleOperatorLine(const QString &opPhoneText);
    void joinOperatorLine(); // "관리자연결"
    void operatorLineToRoom();       // "관리자회의실로"
    void connectOperatorLine(const QString &partyId);

signals:
    void opLineChanged(int tag);

private:
    void setTag(int tag);

    RequestPath &m_requests;
    PartyTable &m_table;
    Operators &m_operators;
    Settings &m_settings;
    const ConsoleValues &m_values;
    Dialogs &m_dialogs;
    int m_tag = 0;
};
