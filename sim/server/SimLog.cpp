/*
 * Turns envelope bytes into readable log lines through the Cp949 decoder, for the trace signal and
 * for short previews.
 */
#include "server/SimLog.h"

#include "base/Cp949.h"

namespace sim {

void SimLog::traffic(int session, char direction, QByteArrayView envelope)
{
    if (!m_tracing) return;
    emit trafficLine(QStringLiteral("#%1 %2: %3").arg(session).arg(QLatin1Char(direction)).arg(Cp949::decode(envelope)));
}

QString SimLog::preview(QByteArrayView bytes, qsizetype maxBytes)
{
    // The limit counts bytes before decoding, not characters; shorter input is taken whole.
    return Cp949::decode(bytes.first(std::min(bytes.size(), maxBytes)));
}

} // namespace sim
