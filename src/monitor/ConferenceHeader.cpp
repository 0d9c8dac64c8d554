#include "ConferenceHeader.h"

#include "monitor/PartyTable.h"

ConferenceHeader::ConferenceHeader(PartyTable &table, QObject *parent) : QObject(parent)
{
    table.setPresentCountListener([this](int count) { presentCountChanged(count); });
}

void ConferenceHeader::setConference(const QString &name, const QString &size)
{
    if (name != m_confName) {
        m_confName = name;
        emit confNameChanged(name);
    }
    m_confSize = size;
    setQtyconf(QStringLiteral("0 / ") + size + QStringLiteral(" 명"));
    m_shownCount = -1; // the next stored row writes the real count again
}

void ConferenceHeader::presentCountChanged(int count)
{
    if (count == m_shownCount) return; // the text is only rebuilt when the count changed
    m_shownCount = count;
    setQtyconf(QString::number(count) + QStringLiteral(" / ") + m_confSize + QStringLiteral(" 명"));
}

void ConferenceHeader::setQtyconf(const QString &text)
{
    if (text == m_qtyconf) return;
    m_qtyconf = text;
    if (m_busy && m_busy())
        m_dirty = true;
    else
        emit qtyconfChanged(text);
}

void ConferenceHeader::flush()
{
    if (!m_dirty) return;
    m_dirty = false;
    emit qtyconfChanged(m_qtyconf);
}
