#pragma once
// The participants waiting to ask a question, in the order the bridge keeps
// them. The console keeps no queue of its own; every Wire::Command::QuestionQueue replaces the whole
// queue, and the row the host had picked stays picked when it is still queued.
#include <QObject>
#include <QString>
#include <vector>

class FieldList;
class PartyTable;

struct QuestionRow
{
    QString PartyId;     // as the bridge sent it, cut to 16 bytes
    QString PartyName;   // copied from the participant's row, 30 bytes
    QString UserDefined; // company name, copied from the same row, 60 bytes
    int no_sort = 0;     // position in the bridge's queue, 1 for the first
};

class QuestionQueue : public QObject
{
    Q_OBJECT
public:
    explicit QuestionQueue(const PartyTable &party, QObject *parent = nullptr) : QObject(parent), m_party(party) {}

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const QuestionRow &at(qsizetype pos) const { return m_rows[size_t(pos)]; }

    // The questioner the host has picked (the grid's current row); nullptr when empty.
    const QuestionRow *current() const;
    qsizetype currentPos() const { return m_current; }
    void setCurrentPos(qsizetype pos); // from the grid; clamped

    // Wire::Command::QuestionQueue: field 3 form, 5 count, the ids from field 6. Throws ConsoleError on a
    // malformed form, count or a missing id; the rows added before stay.
    void onQueueMessage(const FieldList &f);

    void clear();

signals:
    void aboutToReset();
    void wasReset();
    void currentChanged(int pos);

private:
    void enqueueQuestioner(const QString &partyId, int position);

    const PartyTable &m_party;
    std::vector<QuestionRow> m_rows;
    qsizetype m_current = -1;
};
