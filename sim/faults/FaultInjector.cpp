#include "faults/FaultInjector.h"

#include "wire/FrameCodec.h"

#include <cmath>
#include <numeric>

namespace sim {

namespace {

// How often each kind is drawn: drops are rarer, since every one makes the console
// log in again and reload the whole conference.
constexpr std::array<int, kFaultKinds> kWeights = {1, 6, 6, 6, 2, 1, 6, 4, 2};

// A fault that waits for its occasion keeps at most this many pending, so that a
// long quiet spell (no logins, no directory requests) does not store up a burst.
constexpr int kMaxDue = 4;

} // namespace

const char *faultName(Fault kind)
{
    switch (kind) {
    case Fault::Drop: return "dropped connection";
    case Fault::CutFrame: return "frame cut in two";
    case Fault::Garbage: return "garbage between frames";
    case Fault::BadChecksum: return "wrong checksum";
    case Fault::LateLogin: return "late login answer";
    case Fault::NoLogin: return "login not answered";
    case Fault::MalformedEnvelope: return "malformed envelope";
    case Fault::UnknownCommand: return "unknown command";
    case Fault::DirectoryStall: return "directory stalled";
    }
    return "?";
}

FaultInjector::FaultInjector(double faultsPerSecond, quint32 seed, QObject *parent)
    : QObject(parent), m_rate(std::max(faultsPerSecond, 0.0)), m_rng(seed ^ 0x5eedfa17u), m_details(seed ^ 0xde7a115u)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FaultInjector::fire);
}

void FaultInjector::start()
{
    if (enabled() && !m_paused && !m_timer.isActive()) scheduleNext();
}

void FaultInjector::setPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        m_timer.stop();
    else
        start();
}

void FaultInjector::makeDue(Fault kind)
{
    int &due = m_due[size_t(kind)];
    due = std::min(due + 1, kMaxDue);
}

bool FaultInjector::take(Fault kind)
{
    int &due = m_due[size_t(kind)];
    if (due == 0 || m_paused) return false;
    --due;
    ++m_done[size_t(kind)];
    return true;
}

quint64 FaultInjector::total() const
{
    return std::accumulate(m_done.begin(), m_done.end(), quint64(0));
}

QByteArray FaultInjector::garbage(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (char &b : bytes) {
        do
            b = char(m_details.bounded(256u));
        while (b == FrameCodec::STX || b == FrameCodec::ETX);
    }
    return bytes;
}

void FaultInjector::scheduleNext()
{
    // Exponential gaps: faults arrive as a Poisson stream of the given rate.
    const double u = 1.0 - m_rng.generateDouble(); // (0, 1]
    const double seconds = -std::log(u) / m_rate;
    m_timer.start(int(std::min(seconds * 1000, 600000.0)));
}

void FaultInjector::fire()
{
    const int totalWeight = std::accumulate(kWeights.begin(), kWeights.end(), 0);
    int pick = int(m_rng.bounded(quint32(totalWeight)));
    size_t kind = 0;
    while (pick >= kWeights[kind]) pick -= kWeights[kind++];
    makeDue(Fault(kind));
    scheduleNext();
}

} // namespace sim
