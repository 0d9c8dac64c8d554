#pragma once
// Steady load for benchmarks and soak runs: a given number of participant state
// changes per second, spread evenly over each second, for a given time. The count is
// exact: after d seconds at rate r, floor(r * d) changes have been made.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace sim {

class Bridge;

class LoadGenerator : public QObject
{
    Q_OBJECT
public:
    explicit LoadGenerator(Bridge &bridge, QObject *parent = nullptr);

    void setRate(double changesPerSecond) { m_rate = std::max(changesPerSecond, 0.0); }
    double rate() const { return m_rate; }
    void setDuration(double seconds) { m_durationMs = qint64(std::max(seconds, 0.0) * 1000); } // 0: no end
    double duration() const { return double(m_durationMs) / 1000; }

    void start(const QString &confId);
    void stop();
    // A paused load makes no changes and owes none for the pause: its time stands
    // still. Paused before it starts, it starts paused.
    void setPaused(bool paused);
    bool isRunning() const { return m_started; }
    quint64 changesMade() const { return m_made; }

signals:
    void finished();

private:
    void tick();
    bool changeNext();

    Bridge &m_bridge;
    QString m_confId;
    double m_rate = 0;
    qint64 m_durationMs = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
    quint64 m_made = 0;
    quint64 m_madeThisRun = 0;
    bool m_started = false; // started and not yet over or stopped
    bool m_paused = false;
    qint64 m_pausedAt = 0, m_pausedMs = 0;
    qsizetype m_next = 0;
};

} // namespace sim
