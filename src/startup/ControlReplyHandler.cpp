#include "ControlReplyHandler.h"

#include "startup/ConsoleValues.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"
#include "wire/Commands.h"
#include "wire/FieldList.h"

void ControlReplyHandler::registerWith(Router &router)
{
    router.registerFamily(Wire::Family::Control,
                          [this](QByteArrayView command, const FieldList &f) { handleMessage(command, f); });
}

void ControlReplyHandler::handleMessage(QByteArrayView command, const FieldList &f)
{
    if (command == Wire::Command::ControlKey)
        m_requests.setChannelKey(Slot::Control, f.trimmed(0));
    else if (command == Wire::Command::ConferenceCreated || command == Wire::Command::ActivateConference)
        m_values.confId = f.trimmed(3);
}
