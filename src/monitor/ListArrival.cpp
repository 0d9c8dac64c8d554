#include "ListArrival.h"

ListArrival::ListArrival(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &ListArrival::finish);
}

void ListArrival::begin()
{
    m_quiet.stop();
    m_arriving = true;
}

void ListArrival::pageArrived(int page, int pageCount)
{
    if (!m_arriving) return; // a page outside a subscription changes nothing here
    if (pageCount >= 1 && page >= pageCount) return finish();
    m_quiet.start();
}

void ListArrival::finish()
{
    m_quiet.stop();
    if (!m_arriving) return;
    m_arriving = false;
    emit complete();
}
