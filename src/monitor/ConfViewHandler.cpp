#include "ConfViewHandler.h"

#include "startup/ConfSession.h"

void ConfViewHandler::ZEVACV_Work(QByteArrayView command, const FieldList &f)
{
    if (command == "ACV.SA") {
        if (m_session.link()) m_session.link()->SetKey(Slot::ConfView, f.trimmed(0));
    } else if (command == "ACV.A") {
        conferenceAttributes(f);
    }
}

void ConfViewHandler::conferenceAttributes(const FieldList &f)
{
    if (f.trimmedInteger(3) != 1) return;
    const QString name = f.wide(4);
    const QString size = f.trimmed(12);
    m_session.setConfName(name);
    m_session.setConfSize(size);
    m_session.setQtyconf(QStringLiteral("0 / ") + size + QStringLiteral(" 명"));
}
