/*
 * Queues shared pointers and drops them from a zero-interval single-shot timer, which a new piece
 * starts if it is not running and which is started again while pieces remain.
 */
#include "PiecemealRelease.h"

#include <QElapsedTimer>

PiecemealRelease::PiecemealRelease(QObject *parent) : QObject(parent)
{
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &PiecemealRelease::releaseSome);
}

void PiecemealRelease::release(std::shared_ptr<void> piece)
{
    if (!piece) return;
    // Only this reference is dropped later; a piece still held elsewhere lives on.
    m_pieces.push_back(std::move(piece));
    if (!m_turn.isActive()) m_turn.start();
}

void PiecemealRelease::releaseSome()
{
    QElapsedTimer turn;
    turn.start();
    // The last given first: whichever order, each piece is freed whole.
    while (!m_pieces.empty() && turn.nsecsElapsed() < kTurnNs) m_pieces.pop_back();
    if (!m_pieces.empty()) m_turn.start();
}
