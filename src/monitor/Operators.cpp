#include "Operators.h"

#include "startup/ConfSession.h"

void Operators::wk_OperAdd(const QString &operId, const QString &operName, const QString &)
{
    m_session.FACCOper.operatorId = operId;
    m_session.FACCOper.operatorName = operName;
    m_session.enableOperatorEntries();
}

QString Operators::wk_FindOpid()
{
    PartyTable &t = m_session.tbParty;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i).gbModerator.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0) {
            t.setCurrentPos(i);
            return t.at(i).PartyId;
        }
    }
    return {};
}
