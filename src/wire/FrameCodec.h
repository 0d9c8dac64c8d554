#pragma once
// Frames on the bridge link: STX, envelope, XOR pair, sum pair, ETX.
#include "wire/Commands.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace FrameCodec {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
// Not constexpr: a view of another constant's address is no constant expression
// under the sanitizers.
inline const QByteArrayView kKeepAlive(Wire::Command::KeepAlive);
// How often the bridge sends its keep-alive on an idle link. No frame says so: it is
// the bridge's fixed pace, which the simulator keeps by default.
constexpr int kKeepAliveIntervalMs = 5000;

struct Checksums
{
    quint8 xorValue = 0; // XOR of the envelope bytes, AND 0x7F
    quint8 sumValue = 0; // sum of the envelope bytes modulo 128
};

Checksums checksums(QByteArrayView envelope);

// The four checksum characters: XOR pair then sum pair, upper-case hex.
QByteArray checksumText(QByteArrayView envelope);

// frameEnvelope: wraps one CP949 envelope into a frame.
QByteArray frameEnvelope(QByteArrayView envelope);

// Payload acceptance: keep-alive and blank payloads give nothing; otherwise the
// payload without its last four (checksum) characters. Returns false when dropped.
bool acceptPayload(QByteArrayView payload, QByteArray &envelope);
// The same as a view into the payload.
bool acceptPayload(QByteArrayView payload, QByteArrayView &envelope);

} // namespace FrameCodec

// Cuts received bytes into payloads. Unlike a per-read scan it keeps a frame that is
// cut across reads and completes it with the next read: over TCP almost every read
// ends inside a frame.
class FrameCutter
{
public:
    static constexpr qsizetype kDefaultMaxFrame = 1 << 20;
    // Of a dropped frame, this much is kept to be shown.
    static constexpr qsizetype kDroppedHeadBytes = 256;

    explicit FrameCutter(qsizetype maxFrameBytes = kDefaultMaxFrame) : m_maxFrame(maxFrameBytes) {}

    // A frame longer than the bound, dropped while the frames after it are cut as
    // before. It is told as it passes the bound, with its first bytes and its length
    // so far (ended when its ETX came in that same read), and, when it had not ended
    // then, once more at its ETX with its length in all.
    struct Dropped
    {
        QByteArrayView head; // at most kDroppedHeadBytes; empty on the later call at its ETX
        qsizetype bytes;     // between STX and ETX: so far, or in all once ended
        bool ended;
    };

    // Calls onPayload for every complete payload (between STX and ETX, checksums
    // still on), onDropped for an oversized frame as above.
    void feed(QByteArrayView chunk, const std::function<void(QByteArrayView)> &onPayload,
              const std::function<void(const Dropped &)> &onDropped = {});

    bool insideFrame() const { return m_inside; }
    qsizetype pendingBytes() const { return m_partial.size(); }
    void reset();

private:
    qsizetype m_maxFrame;
    bool m_inside = false;
    bool m_overflowed = false; // inside an oversized frame: skip to its ETX
    qsizetype m_droppedBytes = 0; // of that frame, so far
    QByteArray m_partial;
};
