#pragma once
// A conference the bridge knows: its identity, whether it is running, its roster in
// order of arrival and its operators. Plain data; the Bridge announces every change.
#include "model/Participant.h"
#include "model/QuestionQueue.h"
#include "model/VoteRound.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace sim {

struct OperatorEntry
{
    QString id;
    QString name;
    QString location = Locations::None;
};

// The operator on duty at the bridge's desk: listed with every conference and
// reported as the operator of every control login.
inline OperatorEntry dutyOperator()
{
    return {QStringLiteral("OP01"), QStringLiteral("상황실"), Locations::None};
}

class Conference
{
public:
    Conference(QString id, QString name, QString key, QString passcode);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &key() const { return m_key; }
    const QString &passcode() const { return m_passcode; }
    QString groupKey;
    // The number of persons the conference was set up for ("n / size" on the console).
    int size = 0;
    bool active = false;
    bool allListen = false; // conference-wide listen mode: new arrivals join muted
    QString startedAt;      // yyyyMMddHHmmss of the last activation

    // Roster, in order of arrival.
    qsizetype count() const { return qsizetype(m_roster.size()); }
    Participant &at(qsizetype index) { return *m_roster[size_t(index)]; }
    const Participant &at(qsizetype index) const { return *m_roster[size_t(index)]; }
    Participant *find(const QString &partyId);
    Participant &add(Participant p);
    bool remove(const QString &partyId);

    QList<OperatorEntry> operators;
    void removeOperator(const QString &id);

    // Participants whose voice the bridge hears right now.
    QList<QString> talkers;

    QuestionQueue questions;
    VoteRound vote;

    // A passcode is compared in the console's normal form: the last four characters of
    // "0000" followed by the trimmed passcode.
    static QString normalPasscode(const QString &passcode);

private:
    QString m_id, m_name, m_key, m_passcode;
    std::vector<std::unique_ptr<Participant>> m_roster;
    QHash<QString, Participant *> m_byId;
};

} // namespace sim
