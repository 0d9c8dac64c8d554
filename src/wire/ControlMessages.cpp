/*
 * Decodes control-channel replies through a FieldReader, returning the value beside any error.
 */
#include "ControlMessages.h"

#include "wire/FieldReader.h"

namespace Wire {

Decoded<QString> decodeConferenceReply(const FieldList &f)
{
    FieldReader r(f);
    QString id = r.trimmed(3);
    return {std::move(id), r.takeError()};
}

Decoded<OperatorAttributes> decodeOperatorAttributes(const FieldList &f)
{
    FieldReader r(f);
    OperatorAttributes a;
    a.form = r.trimmedInteger(3);
    if (r.failed()) return {std::move(a), r.takeError()};
    // The form decides which members are filled; the others keep their defaults, and a form other
    // than 1 or 2 is accepted without an error.
    if (a.form == 1) {
        a.id = r.trimmed(6);
        a.loginName = r.trimmed(7);
        a.name = r.trimmed(8);
        a.level = r.trimmedInteger(9);
    } else if (a.form == 2) {
        a.maxParticipants = r.trimmedInteger(4);
        a.maxConferences = r.trimmedInteger(5);
    }
    return {std::move(a), r.takeError()};
}

} // namespace Wire
