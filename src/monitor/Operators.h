#pragma once
// What the console knows of operators: the last one reported (currentOperator), the
// five operator-dependent entries the first of them unlocks, and the operator
// line's participant, found by its category letter "O".
#include "monitor/OperatorRecord.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>

class FieldList;
class PartyTable;

class Operators : public QObject
{
    Q_OBJECT
public:
    explicit Operators(PartyTable &table, QObject *parent = nullptr) : QObject(parent), m_table(table) {}

    OperatorRecord currentOperator;

    // Records the operator and unlocks the operator-dependent entries for good.
    void noteOperator(const QString &operId, const QString &operName);
    // A participant left: the record forgets it if it was the operator.
    void partyRemoved(const QString &partyId);

    // Wire::Command::OperatorAttributes: the current operator's attributes on the control channel.
    void onOperatorReply(const FieldList &f);

    // The operator line's PartyId; the table is positioned on it. Empty (and the
    // cursor left alone) when no row has the category "O".
    QString selectOperatorLine();
    // The same participant, found without moving the operator's cursor.
    QString operatorLineId() const;

    bool operatorEntriesEnabled() const { return m_entries; }

signals:
    void operatorEntriesEnabledChanged(bool enabled);

private:
    PartyTable &m_table;
    bool m_entries = false;
};
