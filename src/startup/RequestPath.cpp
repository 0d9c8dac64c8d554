/*
 * Builds each request into an envelope of key, sequence number and text joined by "~", then frames
 * it for the link. Single requests and logins pass through sendEnvelope(), while sendAll() frames
 * a batch itself; both end in sendFrames(), which counts the requests. Keys and sequence counters
 * live in the link, so building an envelope changes the link's state even if nothing is sent
 * afterwards.
 */
#include "RequestPath.h"

#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "wire/WideText.h"
#include "wire/FrameCodec.h"
#include "link/LinkChannel.h"
#include "startup/LogPane.h"

void RequestPath::refuseFaulty(const Request &request)
{
    if (!request.fault().isEmpty()) throw ConsoleError::conversion(request.fault());
}

void RequestPath::setChannelKey(int slot, const QString &key)
{
    // With no link the key is dropped; it is not kept for a later one.
    if (m_link) m_link->setKey(slot, key);
}

QByteArray RequestPath::envelope(int slot, const Request &request)
{
    refuseFaulty(request);
    QByteArray env;
    // Without a link the envelope keeps its shape, with an empty key and number 0: "~0~text".
    if (m_link) {
        env = Cp949::encode(m_link->key(slot));
        env.append('~');
        env.append(QByteArray::number(m_link->nextSequence(slot)));
    } else {
        env = "~0";
    }
    env.append('~');
    env.append(request.text());
    return env;
}

QByteArray RequestPath::loginEnvelope(const Request &request)
{
    refuseFaulty(request);
    QByteArray env("0~");
    // Logins draw on the BridgeView slot's counter, or use 0 without a link.
    env.append(QByteArray::number(m_link ? m_link->nextSequence(Slot::BridgeView) : 0));
    env.append('~');
    env.append(request.text());
    return env;
}

void RequestPath::echoEnvelope(const QByteArray &envelope, Echo echo, const char *echoPrefix)
{
    if (echo == Echo::Yes && m_log.enabled()) m_log.show(QString::fromLatin1(echoPrefix) + Cp949::decode(envelope));
}

void RequestPath::sendEnvelope(const QByteArray &envelope, Echo echo, const char *echoPrefix)
{
    // Envelopes built elsewhere than envelope() pass here too: none may end the frame early.
    for (const char b : envelope)
        if (TextUtil::isControl(char16_t(quint8(b))))
            throw ConsoleError::conversion(
                QStringLiteral("보낼 수 없는 문자(%1)가 있어 요청을 보내지 않았습니다.").arg(Request::characterCode(quint8(b))));
    echoEnvelope(envelope, echo, echoPrefix);
    sendFrames(FrameCodec::frameEnvelope(envelope), 1);
}

void RequestPath::sendAll(int slot, const QList<Request> &requests, Echo echo)
{
    // envelope() takes a sequence number at each call, so a fault first found at the third request
    // would leave two numbers used and two lines echoed.
    for (const Request &r : requests) refuseFaulty(r); // all or nothing
    QByteArray frames;
    for (const Request &r : requests) {
        const QByteArray env = envelope(slot, r);
        echoEnvelope(env, echo, "S : ");
        frames += FrameCodec::frameEnvelope(env);
    }
    if (!frames.isEmpty()) sendFrames(frames, requests.size());
}

void RequestPath::send(int slot, const Request &request, Echo echo)
{
    sendEnvelope(envelope(slot, request), echo);
}

void RequestPath::sendLogin(const Request &request)
{
    sendEnvelope(loginEnvelope(request), Echo::No);
}

void RequestPath::sendFrames(const QByteArray &frames, qsizetype requests)
{
    m_sent += quint64(requests);
    if (m_link) m_link->sendFrames(frames);
}
