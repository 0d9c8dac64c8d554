#pragma once
#include <QString>

// The last operator the console heard of (currentOperator).
struct OperatorRecord
{
    QString operatorId;
    QString form1Field7;
    QString operatorName;
    int form1Field9 = 0;
    int form2Field4 = 0;
    int form2Field5 = 0;

    void clear() { *this = OperatorRecord(); }
};
