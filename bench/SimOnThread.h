#pragma once
// The simulated bridge for benchmarks that run the whole console in one process:
// on a thread of its own (so that the stalls measured are the console's, not the
// bridge's own work of sending) or on the console's thread.
#include "BridgeSimulator.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>

class SimHost
{
public:
    SimHost(const sim::SimOptions &options, bool ownThread) : m_own(ownThread)
    {
        if (m_own) {
            m_thread.start();
            m_context = new QObject;
            m_context->moveToThread(&m_thread);
        }
        call([&](sim::BridgeSimulator *&sim) {
            sim = new sim::BridgeSimulator(options);
            m_started = sim->start();
            m_port = sim->port();
        });
    }
    ~SimHost()
    {
        call([](sim::BridgeSimulator *&sim) {
            delete sim;
            sim = nullptr;
        });
        if (m_own) {
            QMetaObject::invokeMethod(m_context, [c = m_context] { delete c; }, Qt::BlockingQueuedConnection);
            m_thread.quit();
            m_thread.wait();
        }
    }
    bool started() const { return m_started; }
    quint16 port() const { return m_port; }
    sim::BridgeSimulator *object() const { return m_sim; } // for connections only

    // Runs the work where the simulator lives and waits for it.
    void call(const std::function<void(sim::BridgeSimulator *&)> &work)
    {
        if (m_own)
            QMetaObject::invokeMethod(m_context, [&] { work(m_sim); }, Qt::BlockingQueuedConnection);
        else
            work(m_sim);
    }

private:
    bool m_own;
    QThread m_thread;
    QObject *m_context = nullptr;
    sim::BridgeSimulator *m_sim = nullptr;
    bool m_started = false;
    quint16 m_port = 0;
};
