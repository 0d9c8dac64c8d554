#pragma once
// Places calls: a dialled participant rings in the waiting area and, after the ring
// time, answers and joins the room (or, when unanswered calls are simulated, drops).
// All pending rings share one timer; they fall due in the order they were dialled.
#include "model/Bridge.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <deque>

namespace sim {

class Dialer : public QObject
{
    Q_OBJECT
public:
    Dialer(Bridge &bridge, int ringMs, QObject *parent = nullptr);

    void setRingMs(int ms) { m_ringMs = std::max(ms, 0); }
    int ringMs() const { return m_ringMs; }
    // Share (0..1) of dialled calls that nobody answers; 0 keeps runs deterministic.
    void setNoAnswerShare(double share, quint32 seed);

    // Returns false when the participant already has a live call.
    bool dial(Conference &conf, Participant &p);
    qsizetype pending() const { return qsizetype(m_rings.size()); }

private:
    struct Ring
    {
        qint64 due;
        QString confId;
        QString partyId;
        quint64 serial;
    };
    void ringOut();
    void arm();

    Bridge &m_bridge;
    int m_ringMs;
    double m_noAnswerShare = 0;
    QRandomGenerator m_rng;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<Ring> m_rings;
};

} // namespace sim
