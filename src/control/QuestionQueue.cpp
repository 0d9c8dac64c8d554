#include "QuestionQueue.h"

#include "base/Cp949.h"
#include "wire/ConfViewMessages.h"
#include "monitor/PartyTable.h"

#include <algorithm>

namespace {
// The grid hears of one reset per message, also when reading the message fails
// half-way: the rows added until then are shown.
class ResetScope
{
public:
    explicit ResetScope(QuestionQueue &queue) : m_queue(queue) { emit m_queue.aboutToReset(); }
    ~ResetScope() { emit m_queue.wasReset(); }

private:
    QuestionQueue &m_queue;
};
} // namespace

const QuestionRow *QuestionQueue::current() const
{
    return m_current >= 0 && m_current < size() ? &m_rows[size_t(m_current)] : nullptr;
}

void QuestionQueue::setCurrentPos(qsizetype pos)
{
    const qsizetype next = m_rows.empty() ? -1 : std::clamp<qsizetype>(pos, 0, size() - 1);
    if (next == m_current) return;
    m_current = next;
    emit currentChanged(int(next));
}

void QuestionQueue::clear()
{
    if (m_rows.empty()) return;
    {
        ResetScope scope(*this);
        m_rows.clear();
        m_current = -1;
    }
    emit currentChanged(-1);
}

void QuestionQueue::enqueueQuestioner(const QString &partyId, int position)
{
    const PartyRow *party = m_party.find(partyId);
    if (!party) return; // not a participant of this console: its position stays used up
    // Found, never positioned: a queue message must not move the operator's cursor.
    m_rows.push_back({Cp949::cutToWidth(partyId, 16), Cp949::cutToWidth(party->partyName().toString(), 30),
                      Cp949::cutToWidth(party->userDefined().toString(), 60), position});
}

void QuestionQueue::onQueueMessage(const FieldList &f)
{
    const auto decoded = Wire::decodeQuestionQueue(f);
    if (!decoded->formRead) throw *decoded.error;
    if (decoded->form != 2) {
        clear();
        return;
    }
    const QuestionRow *picked = current();
    const QString pickedId = picked ? picked->PartyId : QString();

    // Whatever happens below, the rows added so far are shown and a current row is set.
    struct Finish
    {
        QuestionQueue &q;
        const QString &pickedId;
        ~Finish()
        {
            q.m_current = q.m_rows.empty() ? -1 : 0;
            if (!pickedId.isEmpty())
                for (const QuestionRow &row : q.m_rows)
                    if (row.PartyId == pickedId) {
                        q.m_current = &row - q.m_rows.data();
                        break;
                    }
            emit q.currentChanged(int(q.m_current));
        }
    } finish{*this, pickedId};
    ResetScope scope(*this);
    m_rows.clear();
    m_current = -1;

    for (qsizetype k = 0; k < decoded->ids.size(); ++k) enqueueQuestioner(decoded->ids[k], int(k) + 1);
    if (!decoded.ok()) throw *decoded.error;
}
