#pragma once
// The conference-control channel's replies as the console reads them.
#include "wire/Decoded.h"
#include "wire/FieldList.h"

#include <QString>

namespace Wire {

// The conference a create or activate reply names (field 3).
Decoded<QString> decodeConferenceReply(const FieldList &f);

// The current operator's attributes. Form 1: 4 bridge, 5 conference, then the
// operator: 6 id, 7 login name, 8 display name, 9 privilege level. Form 2: 4 the most
// participants per conference, 5 the most conferences per operator. Other forms
// carry nothing the console keeps.
struct OperatorAttributes
{
    int form = 0;
    QString id, loginName, name;
    int level = 0;
    int maxParticipants = 0, maxConferences = 0;
};
Decoded<OperatorAttributes> decodeOperatorAttributes(const FieldList &f);

} // namespace Wire
