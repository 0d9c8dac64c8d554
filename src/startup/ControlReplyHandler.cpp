/*
 * Takes the control channel's key and conference replies from the router and stores what they
 * carry: the key goes into the request path, the conference id into the shared console values.
 * registerWith has to run before either can arrive.
 */
#include "ControlReplyHandler.h"

#include "startup/ConsoleValues.h"
#include "startup/RequestPath.h"
#include "startup/Router.h"
#include "wire/Commands.h"
#include "wire/ControlMessages.h"
#include "wire/FieldList.h"

void ControlReplyHandler::registerWith(Router &router)
{
    // The handlers capture this, so the object must live as long as the router can call them.
    router.registerCommand(Wire::Command::ControlKey,
                           [this](QByteArrayView, const FieldList &f) { channelKey(f); });
    const auto conference = [this](QByteArrayView, const FieldList &f) { conferenceReply(f); };
    router.registerCommand(Wire::Command::ConferenceCreated, conference);
    router.registerCommand(Wire::Command::ActivateConference, conference);
    // The answers to the console's other requests change nothing here.
    router.registerFamily(Wire::Family::Control, [](QByteArrayView, const FieldList &) {});
}

void ControlReplyHandler::channelKey(const FieldList &f)
{
    m_requests.setChannelKey(Slot::Control, f.trimmed(0));
}

void ControlReplyHandler::conferenceReply(const FieldList &f)
{
    const auto confId = Wire::decodeConferenceReply(f);
    // Throwing before the assignment leaves the previous conference id in place.
    if (!confId.ok()) throw *confId.error;
    m_values.confId = *confId;
}
