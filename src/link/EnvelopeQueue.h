#pragma once
// The envelopes received and not yet routed, end to end in one growing buffer
// (each behind its length) instead of one allocation per envelope: under a burst
// of thousands a second the queue costs a copy, not a malloc and a free each.
#include <QByteArrayView>
#include <vector>

class EnvelopeQueue
{
public:
    void push(QByteArrayView envelope);
    // The oldest envelope, or false when empty. The view stays valid until the next
    // push or pop: the caller copies what it keeps.
    bool pop(QByteArrayView &out);
    void clear();
    // An empty queue gives back the buffer a burst grew (views given out before are
    // then gone): the drain asks once it has routed everything.
    void releaseIfEmpty();
    size_t capacity() const { return m_buffer.capacity(); }

    qsizetype count() const { return m_count; }
    qsizetype bytes() const { return m_bytes; } // envelope bytes, lengths not counted
    bool isEmpty() const { return m_count == 0; }

private:
    std::vector<char> m_buffer;
    size_t m_head = 0; // where the oldest envelope's length starts
    qsizetype m_count = 0;
    qsizetype m_bytes = 0;
};
