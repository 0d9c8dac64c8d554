/*
 * Runs the question period by sending requests and remembering who was last given the floor. The
 * picked row of m_queue names the next questioner, while m_nowId holds the previous one so that it
 * can be sent back to listening. The period flag, the questioner and the operator caption are set
 * when requests are sent, not when the bridge answers, and changed() tells listeners to read them
 * again.
 */
#include "QuestionCommands.h"

#include "control/QuestionQueue.h"
#include "monitor/PartyTable.h"
#include "startup/BridgeReadiness.h"
#include "startup/Dialogs.h"
#include "startup/RequestPath.h"
#include "wire/Requests.h"

using Echo = RequestPath::Echo;

namespace {
// The operator line is the first row, in table order, of category "O".
const PartyRow *operatorLine(const PartyTable &party)
{
    // Category is compared without regard to case, so "o" matches too; nullptr means the
    // conference has no such row.
    for (qsizetype i = 0; i < party.size(); ++i)
        if (party.at(i).gbModerator().compare(QLatin1String("O"), Qt::CaseInsensitive) == 0)
            return &party.at(i);
    return nullptr;
}
} // namespace

QuestionCommands::QuestionCommands(RequestPath &requests, Dialogs &dialogs, PartyTable &party,
                                   QuestionQueue &queue, QObject *parent)
    : QObject(parent), m_requests(requests), m_dialogs(dialogs), m_party(party), m_queue(queue)
{
}

// Mode "0" listens and "1" talks, as in ModeControl; the announcement flag is always "0" here,
// whatever chkMent says.
void QuestionCommands::sendMode(const char *mode, const QString &partyId)
{
    m_requests.send(Slot::Control,
                    Wire::Requests::setPartyMode(QString::fromLatin1(mode), QStringLiteral("0"), {partyId}),
                    Echo::Yes);
}

void QuestionCommands::startQuestions()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // Everybody is set to listening before the queue is acquired and started; endQuestions stops
    // and releases in the reverse order.
    m_requests.send(Slot::Control, Wire::Requests::muteConference(true), Echo::Yes);
    m_requests.send(Slot::Control, Wire::Requests::questionsAcquire(), Echo::Yes);
    m_requests.send(Slot::Control, Wire::Requests::questionsStart(), Echo::Yes);
    m_open = true;
    emit changed();
}

void QuestionCommands::giveFloorToNext()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // The previous questioner goes back to listening; the new one is only promoted.
    if (!m_nowId.isEmpty()) sendMode("0", m_nowId);
    // With A on the floor and B picked, A gets mode "0", B is promoted and m_nowId becomes B. With
    // nobody queued, A still loses the floor and the three fields are emptied.
    const QuestionRow *row = m_queue.current();
    if (!row) {
        m_nowComp.clear();
        m_nowName.clear();
        m_nowId.clear();
    } else {
        m_nowComp = row->UserDefined;
        m_nowName = row->PartyName;
        m_nowId = row->PartyId;
        m_requests.send(Slot::Control, Wire::Requests::questionsPromote(m_nowId), Echo::Yes);
    }
    emit changed();
}

void QuestionCommands::removeQuestioner()
{
    // Looked up before the readiness check, so pressing this with an empty queue shows no box at
    // all.
    const QuestionRow *row = m_queue.current();
    if (!row) return; // nobody to remove
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // Taken before the question: a queue message may replace the rows while the box is open.
    const QString id = row->PartyId;
    if (!m_dialogs.ask(removeQuestion(row->PartyName, row->UserDefined), Dialogs::Default::No)) return;
    // Checked again because the link may have gone while the box was open.
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    m_requests.send(Slot::Control, Wire::Requests::questionsRemove(id), Echo::No);
}

// A name "Kim" with company "ABC" reads "Kim (ABC)"; without a company the brackets are left out.
QString QuestionCommands::removeQuestion(const QString &name, const QString &company)
{
    QString who = name;
    if (!company.isEmpty()) who += QStringLiteral(" (") + company + QLatin1Char(')');
    return QStringLiteral("선택한 질문대기자를 삭제하시겠습니까?\r\r") + who;
}

void QuestionCommands::endQuestions()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    // The queue is stopped while still held, then released. No request here lifts the listening
    // mode set by startQuestions.
    m_requests.send(Slot::Control, Wire::Requests::questionsStop(), Echo::Yes);
    m_requests.send(Slot::Control, Wire::Requests::questionsRelease(), Echo::Yes);
    m_open = false;
    emit changed();
}

void QuestionCommands::toggleOperatorMute()
{
    if (refusedWhileUnready(m_requests.readiness(), m_dialogs)) return;
    const PartyRow *op = operatorLine(m_party);
    if (!op) return;
    m_party.setCurrentPos(PartyTable::posOf(*op)); // the grid shows the line the operator acts on
    // Decided by what the bridge last reported for the line, never by the caption.
    if (op->conStatus() == QStringLiteral("대화")) {
        sendMode("0", op->partyId().toString());
        // The caption names what the next press does: once the line is sent to listening, the
        // button offers talk.
        m_opCaption = QStringLiteral("OP Talk");
    } else {
        sendMode("1", op->partyId().toString());
        m_opCaption = QStringLiteral("OP Mute");
    }
    emit changed();
}
