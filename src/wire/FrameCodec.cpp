#include "FrameCodec.h"

#include "base/HexDigits.h"

#include <algorithm>
#include <cstring>

namespace FrameCodec {

Checksums checksums(QByteArrayView envelope)
{
    quint8 x = 0;
    quint32 s = 0;
    for (char c : envelope) {
        x ^= static_cast<quint8>(c);
        s += static_cast<quint8>(c);
    }
    return {static_cast<quint8>(x & 0x7F), static_cast<quint8>(s & 0x7F)};
}


QByteArray checksumText(QByteArrayView envelope)
{
    const Checksums c = checksums(envelope);
    QByteArray out;
    out.reserve(4);
    HexDigits::appendPair(out, c.xorValue);
    HexDigits::appendPair(out, c.sumValue);
    return out;
}

QByteArray frameEnvelope(QByteArrayView envelope)
{
    QByteArray frame;
    frame.reserve(envelope.size() + 6);
    frame.append(STX);
    frame.append(envelope.data(), envelope.size());
    const Checksums c = checksums(envelope);
    HexDigits::appendPair(frame, c.xorValue);
    HexDigits::appendPair(frame, c.sumValue);
    frame.append(ETX);
    return frame;
}

bool acceptPayload(QByteArrayView payload, QByteArrayView &envelope)
{
    if (payload == kKeepAlive) return false;
    qsizetype b = 0, e = payload.size();
    while (b < e && static_cast<quint8>(payload[b]) <= 32) ++b;
    while (e > b && static_cast<quint8>(payload[e - 1]) <= 32) --e;
    if (b == e) return false;
    const qsizetype keep = payload.size() > 4 ? payload.size() - 4 : 0;
    envelope = payload.first(keep);
    return true;
}

bool acceptPayload(QByteArrayView payload, QByteArray &envelope)
{
    QByteArrayView kept;
    if (!acceptPayload(payload, kept)) return false;
    envelope = kept.toByteArray();
    return true;
}

} // namespace FrameCodec

void FrameCutter::reset()
{
    m_inside = false;
    m_overflowed = false;
    m_droppedBytes = 0;
    m_partial.clear();
}

void FrameCutter::feed(QByteArrayView chunk, const std::function<void(QByteArrayView)> &onPayload,
                       const std::function<void(const Dropped &)> &onDropped)
{
    const char *p = chunk.data();
    const char *end = p + chunk.size();
    while (p < end) {
        if (!m_inside) {
            // Between frames: everything up to the next STX is ignored; a stray ETX
            // would only give an empty payload, which acceptance drops anyway.
            const void *stx = std::memchr(p, FrameCodec::STX, end - p);
            if (!stx) return;
            p = static_cast<const char *>(stx) + 1;
            m_inside = true;
            m_overflowed = false;
            m_partial.resize(0); // keeps its capacity: a frame cut across reads is the usual case
            continue;
        }
        // Inside a frame: an STX here is payload like any other byte; only ETX ends it.
        const char *etx = static_cast<const char *>(std::memchr(p, FrameCodec::ETX, end - p));
        const char *stop = etx ? etx : end;
        if (!m_overflowed) {
            if (m_partial.size() + (stop - p) > m_maxFrame) {
                // The bound holds however the frame arrived, whole in one read or in pieces.
                m_droppedBytes = m_partial.size() + (stop - p);
                QByteArray head = m_partial.first(std::min(m_partial.size(), kDroppedHeadBytes));
                head.append(p, std::min<qsizetype>(stop - p, kDroppedHeadBytes - head.size()));
                m_partial.clear();
                m_partial.squeeze();
                m_overflowed = true;
                if (onDropped) onDropped({head, m_droppedBytes, etx != nullptr});
            } else if (m_partial.isEmpty() && etx) {
                onPayload(QByteArrayView(p, stop - p)); // whole frame inside this read: no copy
            } else {
                m_partial.append(p, stop - p);
                if (etx) onPayload(m_partial);
            }
        } else {
            m_droppedBytes += stop - p;
            if (etx && onDropped) onDropped({{}, m_droppedBytes, true});
        }
        if (!etx) return;
        m_partial.resize(0);
        m_inside = false;
        m_overflowed = false;
        p = etx + 1;
    }
}
