// Received bytes as the link cuts them: the stream arrives in reads of sizes the
// input chooses, each payload goes through acceptance and field splitting. Besides
// crashes it checks what the receive path promises: cutting does not depend on how
// the stream was split into reads, payloads never hold an ETX nor exceed the frame
// limit once split across reads, and a field list covers exactly its envelope.
#include "FuzzChecks.h"
#include "wire/FrameCodec.h"
#include "base/ConsoleError.h"
#include "wire/FieldList.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Fuzz::check;
using Fuzz::fail;

// What the cutter must give for a stream read in one piece: every STX..ETX span,
// the bytes between frames ignored.
std::vector<QByteArray> referenceCut(QByteArrayView stream)
{
    std::vector<QByteArray> out;
    qsizetype i = 0;
    while (true) {
        const qsizetype stx = stream.indexOf(FrameCodec::STX, i);
        if (stx < 0) break;
        const qsizetype etx = stream.indexOf(FrameCodec::ETX, stx + 1);
        if (etx < 0) break;
        out.push_back(stream.sliced(stx + 1, etx - stx - 1).toByteArray());
        i = etx + 1;
    }
    return out;
}

void splitFields(const QByteArray &envelope)
{
    FieldList f(envelope);
    const qsizetype n = f.count();
    check(n >= 1, "no extra empty field");
    check(f.raw(n - 1).isEmpty(), "last field is not the extra empty one");
    const char *begin = f.envelope().constData(), *end = begin + f.envelope().size();
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArrayView raw = f.raw(i);
        check(raw.isEmpty() || (raw.data() >= begin && raw.data() + raw.size() <= end), "field outside its envelope");
        for (char c : raw)
            check(c != '~' && c != '\r' && c != '\n' && c != 0, "separator inside a field");
        (void)f.text(i);
        (void)f.trimmed(i);
        try {
            (void)f.wide(i);
        } catch (const ConsoleError &) {
        }
        try {
            (void)f.integer(i);
        } catch (const ConsoleError &) {
        }
    }
    try {
        (void)f.raw(n);
        fail("reading past the last field did not throw");
    } catch (const ConsoleError &e) {
        check(e.kind() == ConsoleError::Kind::Range, "wrong error kind past the last field");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // A small frame limit now and then, so that dropping oversized frames is reached.
    const qsizetype maxFrame =
        in.ConsumeBool() ? FrameCutter::kDefaultMaxFrame : in.ConsumeIntegralInRange<qsizetype>(1, 300);

    FrameCutter cutter(maxFrame);
    QByteArray stream;
    std::vector<QByteArray> payloads;
    bool overflowed = false;
    while (in.remaining_bytes() > 0) {
        const size_t len = in.ConsumeIntegralInRange<size_t>(0, 200);
        const std::vector<char> chunk = in.ConsumeBytes<char>(len);
        stream.append(chunk.data(), qsizetype(chunk.size()));
        const bool wasInside = cutter.insideFrame();
        const qsizetype pendingBefore = cutter.pendingBytes();
        qsizetype calls = 0; // payloads and overflows of this read, in order
        cutter.feed(
            QByteArrayView(chunk.data(), qsizetype(chunk.size())),
            [&](QByteArrayView payload) {
                check(!payload.contains(FrameCodec::ETX), "payload holds an ETX");
                // Only a frame that began in an earlier read is subject to the limit.
                if (calls++ == 0 && wasInside && pendingBefore > 0)
                    check(payload.size() <= maxFrame, "payload beyond the frame limit");
                payloads.push_back(payload.toByteArray());
                QByteArray envelope("untouched");
                if (FrameCodec::acceptPayload(payload, envelope)) {
                    check(payload != FrameCodec::kKeepAlive, "keep-alive accepted");
                    check(envelope == payload.first(payload.size() > 4 ? payload.size() - 4 : 0),
                          "envelope is not the payload without its checksums");
                    splitFields(envelope);
                } else {
                    check(envelope == "untouched", "a dropped payload changed the envelope");
                    bool blank = true;
                    for (char c : payload) blank = blank && quint8(c) <= 32;
                    check(blank || payload == FrameCodec::kKeepAlive, "a payload with text was dropped");
                }
            },
            [&](const FrameCutter::Dropped &dropped) {
                ++calls;
                check(dropped.bytes > maxFrame, "overflow reported within the limit");
                check(dropped.head.size() <= FrameCutter::kDroppedHeadBytes,
                      "dropped frame's head beyond its bound");
                check(!dropped.head.contains(FrameCodec::ETX), "dropped frame's head holds an ETX");
                overflowed = true;
            });
        check(cutter.pendingBytes() <= maxFrame, "partial frame beyond the limit");
    }
    if (!overflowed) check(payloads == referenceCut(stream), "payloads depend on how the stream was read");
    return 0;
}
