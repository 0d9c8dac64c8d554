#pragma once
// The life of a busy conference when nobody at a console touches anything: people
// talk, press keys, ask for help, call in, hang up or drop out. Random but seeded, so
// a run can be repeated; switched off entirely for deterministic tests.
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

namespace sim {

class Bridge;
class Conference;
class Dialer;
struct Participant;

class AmbientActivity : public QObject
{
    Q_OBJECT
public:
    AmbientActivity(Bridge &bridge, Dialer &dialer, quint32 seed, QObject *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // One random event in one running conference (what the timer does).
    void step();
    // The conference people at consoles watch: most of the life happens there.
    void setFocusConference(Conference *conf) { m_focus = conf; }

private:
    Participant *pick(Conference &conf, bool (*fits)(const Participant &));
    void scheduleNext();
    Conference *m_focus = nullptr;

    Bridge &m_bridge;
    Dialer &m_dialer;
    QRandomGenerator m_rng;
    QTimer m_timer;
};

} // namespace sim
