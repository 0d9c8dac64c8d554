#include "Operators.h"

#include "wire/FieldList.h"
#include "monitor/PartyTable.h"

void Operators::noteOperator(const QString &operId, const QString &operName)
{
    currentOperator.operatorId = operId;
    currentOperator.operatorName = operName;
    if (m_entries) return;
    m_entries = true;
    emit operatorEntriesEnabledChanged(true);
}

void Operators::partyRemoved(const QString &partyId)
{
    if (currentOperator.operatorId == partyId) currentOperator.operatorId.clear();
}

void Operators::onOperatorReply(const FieldList &f)
{
    OperatorRecord &op = currentOperator;
    const int form = f.trimmedInteger(3);
    if (form == 1) {
        op.clear();
        op.operatorId = f.trimmed(6);
        op.form1Field7 = f.trimmed(7);
        op.operatorName = f.trimmed(8);
        op.form1Field9 = f.trimmedInteger(9);
    } else if (form == 2) {
        op.form2Field4 = f.trimmedInteger(4);
        op.form2Field5 = f.trimmedInteger(5);
    }
}

namespace {
qsizetype operatorLinePos(const PartyTable &t)
{
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i).gbModerator.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0) return i;
    return -1;
}
} // namespace

QString Operators::selectOperatorLine()
{
    const qsizetype pos = operatorLinePos(m_table);
    if (pos < 0) return {};
    m_table.setCurrentPos(pos);
    return m_table.at(pos).PartyId;
}

QString Operators::operatorLineId() const
{
    const qsizetype pos = operatorLinePos(m_table);
    return pos < 0 ? QString() : m_table.at(pos).PartyId;
}
