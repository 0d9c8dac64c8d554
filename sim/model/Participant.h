#pragma once
// One participant of a conference as the bridge keeps it: who they are, and where
// their call stands. The line state code and location the consoles see are derived
// from the call, never stored, so they cannot disagree with it.
#include <QString>

namespace sim {

enum class CallState {
    CutOff,    // the line dropped, or was never up
    Ended,     // hung up normally
    Ringing,   // being dialled; parked in the waiting area until answered
    Connected, // a live call, wherever it is routed
};

namespace Locations {
inline const QString None = QStringLiteral("0");
inline const QString Room = QStringLiteral("1");
inline const QString Waiting = QStringLiteral("1024");
inline const QString Hold = QStringLiteral("1025");
inline const QString Music = QStringLiteral("1026");
} // namespace Locations

namespace Roles {
constexpr int Participant = 0;
constexpr int Host = 1;
constexpr int OperatorLine = 2;
} // namespace Roles

inline const QString kOperatorLineName = QStringLiteral("##관리자");

struct Participant
{
    QString id;
    QString name;
    QString phone;
    QString company;                 // user-defined text 1
    QString note1, note2, note3;     // user-defined texts 2 to 4
    QString pin;
    QString dnis;                    // number dialled by a caller; empty for dial-outs
    QString ani;                     // the caller's own number
    QString operatorId;
    QString billingField;
    QString billingType = QStringLiteral("0");
    int role = Roles::Participant;
    bool hostControl = false;

    CallState call = CallState::CutOff;
    QString location = Locations::None; // where a connected call is routed
    bool listenOnly = false;             // hears the room but is not heard
    bool withOperator = false;           // the operator line speaking to the room
    QString disconnectReason = QStringLiteral("0");
    bool helpRequested = false;
    bool vetted = false;
    QString dataConfId;
    quint64 dialSerial = 0; // tells a stale ring timer from the current dial

    bool isLive() const { return call == CallState::Ringing || call == CallState::Connected; }
    // Connected, in the room and allowed to speak.
    bool canTalk() const;

    // Line state code: 0 cut off, 1 ended, 2 talking, 3 parked (waiting, hold, music),
    // 4 listening, 5 talking with the operator.
    int connectState() const;
    QString reportedLocation() const;
};

} // namespace sim
