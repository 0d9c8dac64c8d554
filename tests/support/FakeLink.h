#pragma once
// A link that records the envelopes it is asked to send (frames unwrapped).
#include "wire/FrameCodec.h"
#include "link/LinkChannel.h"

#include <QByteArrayList>

class FakeLink : public LinkChannel
{
public:
    QByteArrayList envelopes; // in order, one per frame
    int writes = 0;           // sendFrames calls
    bool connected = true;

    bool sendFrames(const QByteArray &frames) override
    {
        if (!connected) return false;
        ++writes;
        FrameCutter cutter;
        cutter.feed(frames, [this](QByteArrayView payload) {
            envelopes << payload.first(payload.size() - 4).toByteArray();
        });
        return true;
    }
    bool isConnected() const override { return connected; }
};
