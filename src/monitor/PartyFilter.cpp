#include "PartyFilter.h"

#include "monitor/PartyRow.h"

bool PartyFilter::accepts(const PartyRow &row) const
{
    if (m_status && PartyCodes::LineStatus(row.statusCounted) != *m_status) return false;
    if (m_text.isEmpty()) return true;
    for (const QStringView field : {row.partyName(), row.phone(), row.userDefined(), row.partyId()})
        if (field.contains(m_text, Qt::CaseInsensitive)) return true;
    return false;
}
