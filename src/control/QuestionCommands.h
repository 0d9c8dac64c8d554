#pragma once
// The commands of a question-and-answer period: the whole conference listens, the
// bridge queues the participants who wait to ask, and the host gives the floor to
// one after the other. Only requests go out; the queue shows what the bridge reports.
#include <QObject>
#include <QString>

class Dialogs;
class PartyTable;
class QuestionQueue;
class RequestPath;

class QuestionCommands : public QObject
{
    Q_OBJECT
public:
    QuestionCommands(RequestPath &requests, Dialogs &dialogs, PartyTable &party, QuestionQueue &queue,
                     QObject *parent = nullptr);

    void startQuestions(); // "질의응답시작"
    void giveFloorToNext();    // "질문자 지정"
    void removeQuestioner();   // "질문대기자 삭제 "
    void endQuestions();   // "질의응답종료"
    void toggleOperatorMute();  // "OP Mute" / "OP Talk"

    // The questioner who has the floor (edNowComp, edNowName and the hidden edId).
    const QString &nowCompany() const { return m_nowComp; }
    const QString &nowName() const { return m_nowName; }
    const QString &nowId() const { return m_nowId; }

    // Between a press of start and a press of end: give the floor, remove and end are enabled.
    bool periodOpen() const { return m_open; }
    const QString &opMuteCaption() const { return m_opCaption; }

    static QString removeQuestion(const QString &name, const QString &company);

signals:
    void changed(); // the questioner, the period or the operator caption changed

private:
    void sendMode(const char *mode, const QString &partyId);

    RequestPath &m_requests;
    Dialogs &m_dialogs;
    PartyTable &m_party;
    QuestionQueue &m_queue;
    QString m_nowComp, m_nowName, m_nowId;
    QString m_opCaption = QStringLiteral("OP Mute");
    bool m_open = false;
};
