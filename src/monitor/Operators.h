#pragma once
// What the console knows of operators: the last one reported (FACCOper), the
// operator table of the list pages, and the operator line's participant, found
// by its category letter "O".
#include <QString>
#include <vector>

class ConfSession;

struct OperRow
{
    QString OperId;   // 16
    QString OperName; // 30
    int Location = 0;
};

class Operators
{
public:
    explicit Operators(ConfSession &session) : m_session(session) {}

    std::vector<OperRow> tbOp;

    // Records the operator and unlocks the operator-dependent entries for good.
    void wk_OperAdd(const QString &operId, const QString &operName, const QString &location);
    void wk_OperRemove(const QString &) {}

    // The operator line's PartyId; the table is positioned on it. Empty (and the
    // cursor left alone) when no row has the category "O".
    QString wk_FindOpid();

private:
    ConfSession &m_session;
};
