#pragma once
// What the console's request path needs of the link: the four channel slots with
// their keys and sequence counters, and a way to send ready-made frames. The real
// link is BridgeLink; tests record what would have been sent.
#include <QByteArray>
#include <QString>
#include <array>

class LinkChannel
{
public:
    virtual ~LinkChannel() = default;

    // Increments the slot's counter and returns it: the first number on every slot is 1.
    int nextSequence(int slot)
    {
        if (slot < 0 || slot > 3) return 0;
        return ++m_seq[size_t(slot)];
    }
    QString key(int slot) const { return (slot < 0 || slot > 3) ? QString() : m_keys[size_t(slot)]; }
    void setKey(int slot, const QString &key)
    {
        if (slot >= 0 && slot <= 3) m_keys[size_t(slot)] = key;
    }
    int lastSeq(int slot) const { return (slot < 0 || slot > 3) ? 0 : m_seq[size_t(slot)]; }

    // Sends one frame or several joined end to end, whole and in order; returns false
    // when the link is closed and the bytes were dropped.
    virtual bool sendFrames(const QByteArray &frames) = 0;
    virtual bool isConnected() const = 0;

private:
    std::array<QString, 4> m_keys;
    std::array<int, 4> m_seq{};
};
