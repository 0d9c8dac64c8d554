#pragma once
// The participant table's value codes: status text by line state and location,
// category letter by role code, the phone rule and the field widths.
#include <QString>

namespace PartyCodes {

inline const QString kOperatorLineName = QStringLiteral("##관리자");

// ConStatus for a line state code and a location. Throws ConsoleError (conversion)
// when the code, trimmed, is neither empty nor a decimal integer.
// Asked of every state message: it reads the codes in place and returns a shared text.
QString statusText(QStringView connectState, QStringView location);
QString statusText(QLatin1String connectState, QLatin1String location);

// gbModerator for a role code; throws like statusText.
QString categoryLetter(QStringView isModerator);
QString categoryLetter(QLatin1String isModerator);

// A row counts as present when its line state is not empty and is 2 or more.
bool countsAsPresent(QStringView connectState);

// A live row has a call: its line state is neither "0" nor "1" (compared as text).
inline bool isLive(QStringView connectState)
{
    return connectState != QLatin1String("0") && connectState != QLatin1String("1");
}

// What a participant's line is doing, by its status text, for the header's counts
// and the grid's state filter.
enum class LineStatus { Talk, Listen, Music, Wait, Hold, Ended, Dropped, Connected, Other, Count };
LineStatus lineStatus(QStringView conStatus);
// The status text a filter or a count shows for it ("대화", "듣기" ...; "기타" for the rest).
QString lineStatusName(LineStatus status);

// Trimmed, then a leading "-" and then a leading "031" removed.
QString phoneRule(const QString &phone);
QStringView phoneRuleView(QStringView phone);

// Byte widths of the text fields in the console's code page.
namespace Width {
constexpr int PartyId = 16, Initialized = 1, PartyName = 30, Phone = 60, OperatorId = 16, UserDefined = 60,
              PIN = 10, DNIS = 40, ANI = 40, BillingField = 32, BillingType = 10, isModerator = 1,
              HostCtrlLevel = 1, Location = 10, ConnectState = 1, DisconnectReason = 1, Time = 17,
              DataConfId = 17, ConStatus = 12, gbModerator = 4, ynTalk = 4, OperHelpReq = 1, BeingVetted = 1,
              AGC = 1, DTMF = 50;
}

} // namespace PartyCodes
