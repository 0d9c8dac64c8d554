#pragma once
// The envelopes received and not yet routed, end to end (each behind its length) in
// chunks of a few megabytes instead of one allocation per envelope: under a burst of
// thousands a second the queue costs a copy, not a malloc and a free each.
//
// A burst fills chunk after chunk and never moves what it wrote: a buffer that grows by
// doubling copies megabytes and takes all its fresh pages from the system in one read
// event, and on a virtual machine each page costs microseconds. A chunk's pages are
// taken as the bytes reach them, a read's worth at a time.
#include <QByteArrayView>

#include <deque>
#include <memory>
#include <vector>

class EnvelopeQueue
{
public:
    // As large as the C library's threshold for memory of its own pages (HeapPolicy):
    // a chunk given back goes back to the system, not into the heap between the rows.
    static constexpr size_t kChunkBytes = size_t(2) << 20;

    void push(QByteArrayView envelope);
    // The oldest envelope, or false when empty. The view stays valid until the next
    // push or pop: the caller copies what it keeps.
    bool pop(QByteArrayView &out);
    void clear();
    // An empty queue gives back the chunks a burst took (views given out before are
    // then gone): the drain asks once it has routed everything.
    void releaseIfEmpty();
    size_t capacity() const { return m_held; } // bytes of every chunk, in use or spare

    qsizetype count() const { return m_count; }
    qsizetype bytes() const { return m_bytes; } // envelope bytes, lengths not counted
    bool isEmpty() const { return m_count == 0; }

private:
    struct Chunk
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0; // bytes written
    };
    Chunk takeChunk(size_t need);
    void recycle(Chunk &&chunk);
    void releaseAll();

    std::deque<Chunk> m_chunks; // oldest first: pops read the front, pushes write the back
    std::vector<Chunk> m_spare; // read to their end, kept for the rest of the burst (one
                                // envelope longer than a chunk has a chunk of its own)
    size_t m_head = 0;          // where the oldest envelope's length starts in the front chunk
    size_t m_held = 0;
    qsizetype m_count = 0;
    qsizetype m_bytes = 0;
};
