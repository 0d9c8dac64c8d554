/*
 * Both timers and a last page lead to finish, which emits complete at most once per begin.
 */
#include "ListArrival.h"

ListArrival::ListArrival(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &ListArrival::finish);
    m_bound.setSingleShot(true);
    m_bound.setInterval(kBoundMs);
    connect(&m_bound, &QTimer::timeout, this, &ListArrival::finish);
}

void ListArrival::begin()
{
    m_quiet.stop();
    m_bound.stop();
    m_arriving = true;
}

void ListArrival::pageArrived(int page, int pageCount)
{
    if (!m_arriving) return; // a page outside a subscription changes nothing here
    if (pageCount >= 1 && page >= pageCount) return finish();
    // Not restarted while running, so later pages cannot push the bound back.
    if (!m_bound.isActive()) m_bound.start();
    m_quiet.start();
}

void ListArrival::finish()
{
    m_quiet.stop();
    m_bound.stop();
    if (!m_arriving) return;
    // Cleared before emitting, so a slot may call begin again.
    m_arriving = false;
    emit complete();
}
