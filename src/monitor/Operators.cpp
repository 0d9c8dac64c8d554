#include "Operators.h"

#include "codec/FieldList.h"
#include "monitor/PartyTable.h"

void Operators::wk_OperAdd(const QString &operId, const QString &operName)
{
    FACCOper.operatorId = operId;
    FACCOper.operatorName = operName;
    if (m_entries) return;
    m_entries = true;
    emit operatorEntriesEnabledChanged(true);
}

void Operators::partyRemoved(const QString &partyId)
{
    if (FACCOper.operatorId == partyId) FACCOper.operatorId.clear();
}

void Operators::onOperatorReply(const FieldList &f)
{
    OperatorRecord &op = FACCOper;
    const int form = f.trimmedInteger(3);
    if (form == 1) {
        op.ACCOperClear();
        op.operatorId = f.trimmed(6);
        op.secondText = f.trimmed(7);
        op.operatorName = f.trimmed(8);
        op.firstNumber = f.trimmedInteger(9);
    } else if (form == 2) {
        op.secondNumber = f.trimmedInteger(4);
        op.thirdNumber = f.trimmedInteger(5);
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

QString Operators::wk_FindOpid()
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
