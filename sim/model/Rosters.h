#pragma once
// The conferences the simulated bridge starts with: the demo conference a console is
// usually pointed at, optionally grown to a load roster, and a few others so that the
// conference list is not trivially short.
#include "model/Bridge.h"

class QRandomGenerator;

namespace sim {

namespace Rosters {

struct DemoSetup
{
    QString key = QStringLiteral("AGM2026");
    QString passcode = QStringLiteral("4827");
    bool active = true;
    int load = 0; // 0: the hand-made roster; otherwise that many generated participants
};

inline const QString kDemoName = QStringLiteral("2026 정기 주주총회");

Conference &addDemoConference(Bridge &bridge, const DemoSetup &setup);
void addOtherConferences(Bridge &bridge);

// Replaces the roster with n generated participants, all connected in the room.
void fillLoadRoster(Bridge &bridge, Conference &conf, int n);

QString koreanName(quint32 seed);
QString mobileNumber(quint32 seed);
QString companyName(quint32 seed);
// A caller who dials in on the bridge's access number.
Participant dialInCaller(Bridge &bridge, QRandomGenerator &rng);

} // namespace Rosters

} // namespace sim
