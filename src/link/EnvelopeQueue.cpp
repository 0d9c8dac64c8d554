#include "EnvelopeQueue.h"

#include <algorithm>
#include <cstring>

namespace {
using Length = quint32;
// What an emptied queue keeps for the next burst; more than this goes back.
constexpr size_t kKeptCapacity = size_t(4) << 20;
} // namespace

EnvelopeQueue::Chunk EnvelopeQueue::takeChunk(size_t need)
{
    if (!m_spare.empty() && m_spare.back().size >= need) {
        Chunk c = std::move(m_spare.back());
        m_spare.pop_back();
        return c;
    }
    Chunk c;
    c.size = std::max(need, kChunkBytes);
    // Not zeroed: a page is touched only when bytes are written to it.
    c.data.reset(new char[c.size]);
    m_held += c.size;
    return c;
}

// Kept, not freed, even when a pop recycles it: its bytes are gone only when a push
// writes over them or the queue is released, as a view given out may still read them.
void EnvelopeQueue::recycle(Chunk &&chunk)
{
    chunk.used = 0;
    m_spare.push_back(std::move(chunk));
}

void EnvelopeQueue::push(QByteArrayView envelope)
{
    releaseIfEmpty();
    if (m_count == 0) {
        // Everything written was read: the chunks are spare, the first of them last, so
        // that writing starts again in it. The bytes stay until here, so the view the
        // last pop gave out still reads them.
        while (!m_chunks.empty()) {
            recycle(std::move(m_chunks.back()));
            m_chunks.pop_back();
        }
        m_head = 0;
    }
    const size_t need = sizeof(Length) + size_t(envelope.size());
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < need) m_chunks.push_back(takeChunk(need));
    Chunk &c = m_chunks.back();
    const Length length = Length(envelope.size());
    std::memcpy(c.data.get() + c.used, &length, sizeof length);
    if (!envelope.isEmpty()) std::memcpy(c.data.get() + c.used + sizeof length, envelope.data(), size_t(envelope.size()));
    c.used += need;
    ++m_count;
    m_bytes += envelope.size();
}

bool EnvelopeQueue::pop(QByteArrayView &out)
{
    if (m_count == 0) return false;
    // A chunk read to its end is kept for the writes to come.
    while (m_head == m_chunks.front().used) {
        recycle(std::move(m_chunks.front()));
        m_chunks.pop_front();
        m_head = 0;
    }
    const Chunk &c = m_chunks.front();
    Length length;
    std::memcpy(&length, c.data.get() + m_head, sizeof length);
    out = QByteArrayView(c.data.get() + m_head + sizeof length, qsizetype(length));
    m_head += sizeof length + length;
    --m_count;
    m_bytes -= qsizetype(length);
    return true;
}

void EnvelopeQueue::releaseAll()
{
    m_chunks.clear();
    m_spare.clear();
    m_held = 0;
    m_head = 0;
}

void EnvelopeQueue::releaseIfEmpty()
{
    if (m_count != 0 || m_held <= kKeptCapacity) return;
    releaseAll();
}

void EnvelopeQueue::clear()
{
    // What is left is dropped as if read: the next push writes over it from the start.
    m_count = 0;
    m_bytes = 0;
    releaseIfEmpty();
}
