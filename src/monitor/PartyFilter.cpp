#include "PartyFilter.h"

#include "monitor/PartyRow.h"

void PartyFilter::setText(const QString &text)
{
    m_text = text.trimmed();
    m_case = Qt::CaseSensitive;
    for (const QChar c : std::as_const(m_text))
        if (c.toLower() != c || c.toUpper() != c || c.toCaseFolded() != c) m_case = Qt::CaseInsensitive;
}

void PartyFilter::prefetch(const PartyRow &row)
{
    row.prefetchTexts();
}

bool PartyFilter::accepts(const PartyRow &row) const
{
    if (m_status && PartyCodes::LineStatus(row.statusCounted) != *m_status) return false;
    if (m_text.isEmpty()) return true;
    for (const QStringView field : {row.partyName(), row.phone(), row.userDefined(), row.partyId()})
        if (field.contains(m_text, m_case)) return true;
    return false;
}

bool PartyFilter::narrows(const PartyFilter &other) const
{
    if (other.m_status && other.m_status != m_status) return false;
    // A field holding this text holds every part of it; letters that have a case are
    // compared the way the other filter compares them.
    return m_text.contains(other.m_text, other.m_case);
}
