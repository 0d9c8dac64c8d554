/*
 * Passes a joining participant to ModeControl::musicFor unless disabled or the operator line.
 */
#include "MusicOnConnect.h"

#include "control/ModeControl.h"
#include "monitor/PartyCodes.h"

void MusicOnConnect::partyJoined(const QString &partyId, const QString &name)
{
    if (!enabled || name == PartyCodes::kOperatorLineName) return;
    m_modes.musicFor(partyId);
}
