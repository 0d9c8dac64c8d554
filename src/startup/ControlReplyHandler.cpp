#include "ControlReplyHandler.h"

#include "wire/FieldList.h"
#include "startup/ConsoleValues.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"

void ControlReplyHandler::registerWith(Router &router)
{
    router.registerFamily("ACC", [this](QByteArrayView command, const FieldList &f) { handleMessage(command, f); });
}

void ControlReplyHandler::handleMessage(QByteArrayView command, const FieldList &f)
{
    if (command == "ACC.SA")
        m_requests.setChannelKey(Slot::Control, f.trimmed(0));
    else if (command == "ACC.C.CREATE" || command == "ACC.C.ACTIVATE")
        m_values.confId = f.trimmed(3);
}
