#pragma once
// What the operator's find bar narrows the grid to: a text found in a participant's
// name, phone, company or id (Latin letters in either case), and a line status.
// It only decides what is shown; ticks, counts and group commands keep seeing the
// whole conference.
#include "monitor/PartyCodes.h"

#include <QString>
#include <optional>

struct PartyRow;

class PartyFilter
{
public:
    void setText(const QString &text);
    void setStatus(std::optional<PartyCodes::LineStatus> status) { m_status = status; }
    const QString &text() const { return m_text; }
    std::optional<PartyCodes::LineStatus> status() const { return m_status; }

    bool active() const { return !m_text.isEmpty() || m_status.has_value(); }
    bool accepts(const PartyRow &row) const;
    // Whether every row this filter accepts, the other accepts too (the operator typed
    // on): then only the rows the other shows need checking.
    bool narrows(const PartyFilter &other) const;
    // Asks memory for the texts accepts() will read of this row: a walk over the
    // whole conference calls it some rows ahead, so the waits for rows scattered on
    // the heap overlap instead of following one another.
    static void prefetch(const PartyRow &row);

private:
    QString m_text;
    // Whether letter case can matter (a Latin letter, say); Korean, digits and signs
    // are searched for as they are, which is several times faster.
    Qt::CaseSensitivity m_case = Qt::CaseSensitive;
    std::optional<PartyCodes::LineStatus> m_status;
};
