#pragma once
// Things going wrong on purpose, for soak runs and demos: at a given rate per second
// on average (the gaps drawn from a fixed seed, so that a run can be repeated), a
// fault of a kind drawn by weight falls due. A fault on a frame (a drop among them)
// waits for the next frame a console is sent, a login fault for the next login, a
// stall for the next directory request.
//
// Faults never take a real message away except when a connection drops (the frame
// then being written is cut off): a damaged frame is a real one cut into pieces or
// with a wrong checksum, which a console still reads whole; garbage goes between
// frames; malformed envelopes come in addition to the real ones. So a console that
// survives them holds exactly what the bridge sent on every connection.
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

#include <array>

namespace sim {

enum class Fault {
    Drop,             // the connection lost in the middle of a frame
    CutFrame,         // one frame written in two pieces, a little apart
    Garbage,          // bytes that are no frame, between two frames
    BadChecksum,      // a frame whose checksum characters are wrong
    LateLogin,        // a login answered only after some seconds
    NoLogin,          // a login never answered
    MalformedEnvelope, // an envelope with missing or non-numeric fields
    UnknownCommand,   // an envelope no console knows
    DirectoryStall,   // a directory request answered only after many seconds
};
constexpr int kFaultKinds = int(Fault::DirectoryStall) + 1;
const char *faultName(Fault kind);

class FaultInjector : public QObject
{
    Q_OBJECT
public:
    FaultInjector(double faultsPerSecond, quint32 seed, QObject *parent = nullptr);

    bool enabled() const { return m_rate > 0; }
    void start();
    void stop() { m_timer.stop(); } // with the bridge; start() goes on
    // A paused injector lets nothing fall due (what is already due waits too).
    void setPaused(bool paused);
    bool paused() const { return m_paused; }

    // A fault of this kind falls due now, whatever the stream draws (tests, demos).
    void makeDue(Fault kind);
    // True when a fault of this kind is due; it is then counted as done.
    bool take(Fault kind);
    quint64 count(Fault kind) const { return m_done[size_t(kind)]; }
    quint64 total() const;

    // Random details of a fault: a number in [lo, hi].
    int between(int lo, int hi) { return lo + int(m_details.bounded(quint32(hi - lo + 1))); }
    // Bytes that cannot start or end a frame.
    QByteArray garbage(int length);

private:
    void scheduleNext();
    void fire();

    double m_rate;
    QRandomGenerator m_rng;     // when faults fall due and of which kind: the same for a seed
    QRandomGenerator m_details; // where a frame is cut, what garbage says, how late a login is
    QTimer m_timer;
    bool m_paused = false;
    std::array<int, kFaultKinds> m_due{};
    std::array<quint64, kFaultKinds> m_done{};
};

} // namespace sim
