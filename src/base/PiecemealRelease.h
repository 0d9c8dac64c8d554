#pragma once
// Large structures given back to the heap a piece at a time, on later turns of the
// event loop. Freeing a hundred thousand rows at once holds the window for tens of
// milliseconds. Freeing them on a worker thread is no better: each free then takes
// the heap's lock, the window's own allocations wait on it, and the window stands
// still for milliseconds at a time while the worker runs.
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class PiecemealRelease : public QObject
{
public:
    // Pieces are freed until this much time has gone, then the loop runs again.
    static constexpr qint64 kTurnNs = 1'000'000;

    explicit PiecemealRelease(QObject *parent = nullptr);

    // Freed on a later turn of the event loop, or when this goes.
    void release(std::shared_ptr<void> piece);
    bool idle() const { return m_pieces.empty(); }

private:
    void releaseSome();

    std::vector<std::shared_ptr<void>> m_pieces;
    QTimer m_turn;
};
