/*
 * Keeps the last operator's record and finds the operator line by scanning the table from the top
 * on each request, with nothing cached.
 */
#include "Operators.h"

#include "monitor/PartyTable.h"
#include "wire/ControlMessages.h"
#include "wire/FieldList.h"

void Operators::noteOperator(const QString &operId, const QString &operName)
{
    currentOperator.operatorId = operId;
    currentOperator.operatorName = operName;
    // Later operators still update the record, but the signal goes out only for the first.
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
    const auto decoded = Wire::decodeOperatorAttributes(f);
    // Thrown before the record is touched, so a failed decode leaves it as it was.
    if (!decoded.ok()) throw *decoded.error;
    const Wire::OperatorAttributes &a = *decoded;
    OperatorRecord &op = currentOperator;
    if (a.form == 1) {
        // Also zeroes the form 2 fields, so form 2 values last only if they arrive after form 1.
        op.clear();
        op.operatorId = a.id;
        op.form1Field7 = a.loginName;
        op.operatorName = a.name;
        op.form1Field9 = a.level;
    } else if (a.form == 2) {
        op.form2Field4 = a.maxParticipants;
        op.form2Field5 = a.maxConferences;
    }
}

namespace {
qsizetype operatorLinePos(const PartyTable &t)
{
    // The match at the lowest position wins.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i).gbModerator().compare(QLatin1String("O"), Qt::CaseInsensitive) == 0) return i;
    return -1;
}
} // namespace

QString Operators::selectOperatorLine()
{
    const qsizetype pos = operatorLinePos(m_table);
    if (pos < 0) return {};
    m_table.setCurrentPos(pos);
    return m_table.at(pos).partyId().toString();
}

QString Operators::operatorLineId() const
{
    const qsizetype pos = operatorLinePos(m_table);
    return pos < 0 ? QString() : m_table.at(pos).partyId().toString();
}
