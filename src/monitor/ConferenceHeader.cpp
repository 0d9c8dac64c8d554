#include "ConferenceHeader.h"

#include "monitor/PartyTable.h"

ConferenceHeader::ConferenceHeader(PartyTable &table, QObject *parent) : QObject(parent), m_table(table)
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
    setActivity(QString()); // the conference is here: start-up's last wait is over
    // The label shows who is present now against the new size: a quiet conference
    // sends no row change that would correct a zero, while its grid shows callers.
    m_shownCount = m_table.presentCount();
    m_qtyconfStale = false;
    setQtyconf(QString::number(m_shownCount) + QStringLiteral(" / ") + size + QStringLiteral(" 명"));
}

void ConferenceHeader::presentCountChanged(int count)
{
    // The counts are published once per drain slice, or once the current burst of work
    // (a whole list page, a group command) has returned to the event loop, however
    // many rows changed: the text is built once, when it is published, and read at once
    // from qtyconf() by whoever asks before.
    m_countsDirty = true;
    if (!(m_busy && m_busy())) postPublish();
    if (count == m_shownCount) return;
    m_shownCount = count;
    m_qtyconfStale = true;
    m_dirty = true;
}

const QString &ConferenceHeader::qtyconf() const
{
    if (m_qtyconfStale) {
        m_qtyconfStale = false;
        m_qtyconf = QString::number(m_shownCount) + QStringLiteral(" / ") + m_confSize + QStringLiteral(" 명");
    }
    return m_qtyconf;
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

const QString &ConferenceHeader::stateCounts() const
{
    if (!m_countsDirty) return m_stateCounts;
    m_countsDirty = false;
    using S = PartyCodes::LineStatus;
    QString text;
    for (S s : {S::Talk, S::Listen, S::Music, S::Wait, S::Hold, S::Ended}) {
        if (!text.isEmpty()) text += QStringLiteral(" · ");
        text += PartyCodes::lineStatusName(s) + QLatin1Char(' ') + QString::number(m_table.statusCount(s));
    }
    m_stateCounts = text;
    return m_stateCounts;
}

void ConferenceHeader::publishStateCounts()
{
    const QString &text = stateCounts();
    if (text == m_publishedCounts) return;
    m_publishedCounts = text;
    emit stateCountsChanged(text);
}

void ConferenceHeader::postPublish()
{
    if (m_publishPosted) return;
    m_publishPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_publishPosted = false;
            flush();
        },
        Qt::QueuedConnection);
}

void ConferenceHeader::flush()
{
    publishStateCounts();
    if (!m_dirty) return;
    m_dirty = false;
    emit qtyconfChanged(qtyconf());
}

void ConferenceHeader::setActivity(const QString &text)
{
    if (text == m_activity) return;
    m_activity = text;
    emit activityChanged(text);
}

void ConferenceHeader::setProgress(const QString &text)
{
    if (text == m_progress) return;
    m_progress = text;
    emit progressChanged(text);
}
