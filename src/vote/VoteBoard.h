#pragma once
// What the vote tab shows of the bridge's vote: the status line, the question pane,
// the count line and the vote table, all set by the vote-state message Wire::Command::VoteState only.
#include "vote/VoteTable.h"

#include <QObject>
#include <QString>

class FieldList;
namespace Wire {
struct VoteState;
}

class VoteBoard : public QObject
{
    Q_OBJECT
public:
    explicit VoteBoard(QObject *parent = nullptr);

    VoteTable &table() { return m_table; }
    const VoteTable &table() const { return m_table; }

    const QString &status() const { return m_status; }       // lb_vote
    const QString &question() const { return m_question; }
    const QString &countLine() const { return m_countLine; } // VoteTotal
    // The voters the bridge last reported as not having voted; -1 before any count
    // message or when it was not a number.
    int notVoted() const { return m_notVoted; }
    // The last count message said the vote is over (its field 4 was "1").
    bool finalReported() const { return m_final; }

    // Wire::Command::VoteState: form 1 configures the vote, any other form reports counts. Throws
    // ConsoleError on a form or count that is not a number: a bad form changes nothing, a
    // bad count stops the counts where it stands.
    void onVoteMessage(const FieldList &f);

    // A fresh conference view: the status line is cleared.
    void clearStatus();

signals:
    void textsChanged();
    // After every count message, applied whole or in part: one refresh per message.
    void countsApplied();

private:
    void configure(const Wire::VoteState &v);
    void counts(const Wire::VoteState &v);

    VoteTable m_table;
    QString m_status;
    QString m_question;
    QString m_countLine = QStringLiteral("총투표인원 : ");
    int m_notVoted = -1;
    bool m_final = false;
};
