#include "ControlReplyHandler.h"

#include "startup/ConfSession.h"

void ControlReplyHandler::ZEVACC_Work(QByteArrayView command, const FieldList &f)
{
    if (command == "ACC.VER") return;
    if (command == "ACC.SA") {
        if (m_session.link()) m_session.link()->SetKey(Slot::Control, f.trimmed(0));
    } else if (command == "ACC.A") {
        OperatorRecord &op = m_session.FACCOper;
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
    } else if (command == "ACC.C.CREATE" || command == "ACC.C.ACTIVATE") {
        m_session.confId = f.trimmed(3);
    }
}
