#include "RequestPath.h"

#include "codec/Cp949.h"
#include "link/FrameCodec.h"
#include "link/LinkChannel.h"
#include "startup/LogPane.h"

Request &Request::arg(const QString &field)
{
    return arg(QByteArrayView(Cp949::encode(field)));
}

void RequestPath::setChannelKey(int slot, const QString &key)
{
    if (m_link) m_link->SetKey(slot, key);
}

QByteArray RequestPath::envelope(int slot, const Request &request)
{
    QByteArray env;
    if (m_link) {
        env = Cp949::encode(m_link->GetKey(slot));
        env.append('~');
        env.append(QByteArray::number(m_link->NextSeq(slot)));
    } else {
        env = "~0";
    }
    env.append('~');
    env.append(request.text());
    return env;
}

QByteArray RequestPath::loginEnvelope(const Request &request)
{
    QByteArray env("0~");
    env.append(QByteArray::number(m_link ? m_link->NextSeq(Slot::BridgeView) : 0));
    env.append('~');
    env.append(request.text());
    return env;
}

void RequestPath::sendEnvelope(const QByteArray &envelope, Echo echo, const char *echoPrefix)
{
    if (echo == Echo::Yes && m_log.enabled()) m_log.Display(QString::fromLatin1(echoPrefix) + Cp949::decode(envelope));
    sendFrames(FrameCodec::wk_SetPacket(envelope));
}

void RequestPath::send(int slot, const Request &request, Echo echo)
{
    sendEnvelope(envelope(slot, request), echo);
}

void RequestPath::sendLogin(const Request &request)
{
    sendEnvelope(loginEnvelope(request), Echo::No);
}

void RequestPath::sendFrames(const QByteArray &frames)
{
    ++m_sent;
    if (m_link) m_link->SendData(frames);
}
