#include "PartyChanges.h"

#include "monitor/PartyCodes.h"

// Both are asked twice of every participant message (the handler checks the codes
// before it looks for the row, the table before it writes): codes that came as ASCII
// are read where they stand, and a name is decoded only when it may be the operator line's.

PartyDetails::Role PartyDetails::role() const
{
    bool operatorLine = false;
    if (PartyName.mayEqual(PartyCodes::kOperatorLineName)) {
        IncomingText::Scratch name;
        operatorLine = PartyName.view(name) == PartyCodes::kOperatorLineName;
    }
    Role r{operatorLine ? IncomingText(QStringLiteral("2")) : isModerator, {}};
    if (const std::optional<QLatin1String> code = r.code.ascii()) {
        r.letter = PartyCodes::categoryLetter(*code);
    } else {
        IncomingText::Scratch text;
        r.letter = PartyCodes::categoryLetter(r.code.view(text));
    }
    return r;
}

QString PartyState::status() const
{
    const std::optional<QLatin1String> state = ConnectState.ascii(), location = Location.ascii();
    if (state && location) return PartyCodes::statusText(*state, *location);
    IncomingText::Scratch stateText, locationText;
    return PartyCodes::statusText(ConnectState.view(stateText), Location.view(locationText));
}
