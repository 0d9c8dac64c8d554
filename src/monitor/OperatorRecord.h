#pragma once
#include <QString>

// The last operator the console heard of (FACCOper).
struct OperatorRecord
{
    QString operatorId;
    QString secondText;
    QString operatorName;
    int firstNumber = 0;
    int secondNumber = 0;
    int thirdNumber = 0;

    void ACCOperClear() { *this = OperatorRecord(); }
};
