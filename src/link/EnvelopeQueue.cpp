#include "EnvelopeQueue.h"

#include <cstring>

namespace {
using Length = quint32;
// A buffer grown by a burst is given back once the burst has been routed.
constexpr size_t kKeptCapacity = size_t(4) << 20;
} // namespace

void EnvelopeQueue::push(QByteArrayView envelope)
{
    releaseIfEmpty();
    const size_t need = sizeof(Length) + size_t(envelope.size());
    // Routed envelopes at the front are dropped by moving the rest down, but only when
    // they are at least half of the buffer: each byte moves a bounded number of times.
    if (m_head > 0 && m_buffer.size() + need > m_buffer.capacity() && m_head >= m_buffer.size() / 2) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_head));
        m_head = 0;
    }
    const size_t at = m_buffer.size();
    m_buffer.resize(at + need);
    const Length length = Length(envelope.size());
    std::memcpy(m_buffer.data() + at, &length, sizeof length);
    if (!envelope.isEmpty()) std::memcpy(m_buffer.data() + at + sizeof length, envelope.data(), size_t(envelope.size()));
    ++m_count;
    m_bytes += envelope.size();
}

bool EnvelopeQueue::pop(QByteArrayView &out)
{
    if (m_count == 0) return false;
    Length length;
    std::memcpy(&length, m_buffer.data() + m_head, sizeof length);
    out = QByteArrayView(m_buffer.data() + m_head + sizeof length, qsizetype(length));
    m_head += sizeof length + length;
    --m_count;
    m_bytes -= qsizetype(length);
    if (m_count == 0) {
        // Empty: start again at the front. The bytes stay where they are until the next
        // push, so the view just given out still reads them.
        m_buffer.clear();
        m_head = 0;
    }
    return true;
}

void EnvelopeQueue::releaseIfEmpty()
{
    if (m_count != 0) return;
    m_head = 0;
    if (m_buffer.capacity() > kKeptCapacity) std::vector<char>().swap(m_buffer);
}

void EnvelopeQueue::clear()
{
    m_buffer.clear();
    if (m_buffer.capacity() > kKeptCapacity) m_buffer.shrink_to_fit();
    m_head = 0;
    m_count = 0;
    m_bytes = 0;
}
