#pragma once
// Participants joining and leaving as conference-view messages report them, with the
// operator record kept in step, and the talker mark. The rows' own changes are the
// participant table's. Nothing here talks to the server or moves the operator's cursor.
#include <QString>
#include <QStringList>

class Operators;
class PartyTable;

class PartyUpdates
{
public:
    PartyUpdates(PartyTable &table, Operators &operators) : m_table(table), m_operators(operators) {}

    void addRow(const QString &partyId, const QString &name);
    // Several rows in one go (a list page): one grid notification for all of them.
    void addRows(const QStringList &ids, const QStringList &names);
    void removeRow(const QString &partyId);
    void updateTalker(QStringView partyId, bool talking);

private:
    PartyTable &m_table;
    Operators &m_operators;
};
