/*
 * Gives request handlers their shared helpers: logging, counting what is ignored, and finding the
 * conference a request means.
 */
#include "server/RequestContext.h"

#include "base/Cp949.h"
#include "model/Bridge.h"
#include "server/ConsoleSession.h"
#include "server/SimLog.h"

namespace sim {

void RequestContext::ignore(const QString &why) const
{
    session.noteIgnored();
    log.event(QStringLiteral("#%1 ignored %2: %3")
                  .arg(session.id())
                  .arg(SimLog::preview(req.envelope(), 160), why));
}

void RequestContext::note(const QString &what) const
{
    log.event(QStringLiteral("#%1 %2").arg(session.id()).arg(what));
}

Conference *RequestContext::conferenceIn(qsizetype index) const
{
    // The bound conference stands in only for an empty field; an id that finds nothing does not
    // fall back on it.
    const QString id = req.text(index);
    return id.isEmpty() ? conf : bridge.conference(id);
}

} // namespace sim
