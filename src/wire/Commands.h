#pragma once
// Every command the bridge link carries, written here once. The console, the
// simulator and the tools name commands only through these constants, so a command
// can be followed from the request that sends it to the handler that answers it.
// Plain char arrays: they compare with a QByteArrayView and build a QByteArray alike.

namespace Wire {

// The text before a command's first ".": the channel a message belongs to.
namespace Family {
inline constexpr char BridgeView[] = "BV";
inline constexpr char ConfView[] = "ACV";
inline constexpr char Control[] = "ACC";
inline constexpr char Login[] = "LS";
inline constexpr char LoginRefused[] = "-LS";
} // namespace Family

namespace Command {

// Logins and the link's own keep-alive.
inline constexpr char Login[] = "LS.CS";
inline constexpr char LoginRefused[] = "-LS.CS";
inline constexpr char KeepAlive[] = "LT";

// The bridge-view channel: the bridges and the conferences running on them.
inline constexpr char BridgeViewKey[] = "BV.SA";
inline constexpr char BridgeVersion[] = "BV.VER";
inline constexpr char BridgeList[] = "BV.BL";
inline constexpr char BridgeAdded[] = "BV.B.ADD";
inline constexpr char BridgeRemoved[] = "BV.B.DEL";
inline constexpr char BridgeAttributes[] = "BV.B.A";
inline constexpr char ConferenceList[] = "BV.B.ACL";
inline constexpr char ConferenceAdded[] = "BV.B.AC.ADD";
inline constexpr char ConferenceChanged[] = "BV.B.AC.MOD";
inline constexpr char ConferenceRemoved[] = "BV.B.AC.DEL";

// The conference-view channel: the watched conference, its roster and every change.
inline constexpr char ConfViewKey[] = "ACV.SA";
inline constexpr char AlterSubscription[] = "ACV.SA.ALTER";
inline constexpr char ConferenceAttributes[] = "ACV.A";
inline constexpr char ParticipantList[] = "ACV.PL";
inline constexpr char ParticipantAdded[] = "ACV.P.ADD";
inline constexpr char ParticipantRemoved[] = "ACV.P.DEL";
inline constexpr char ParticipantAttributes[] = "ACV.P.A";
inline constexpr char ParticipantDigits[] = "ACV.P.DTMF";
inline constexpr char ParticipantVetAlert[] = "ACV.P.VET.ALERT";
inline constexpr char Talkers[] = "ACV.P.TALKER";
inline constexpr char OperatorList[] = "ACV.OL";
inline constexpr char OperatorAdded[] = "ACV.O.ADD";
inline constexpr char OperatorRemoved[] = "ACV.O.DEL";
inline constexpr char QuestionQueue[] = "ACV.Q.A";
inline constexpr char VoteState[] = "ACV.V.A";
inline constexpr char Chat[] = "ACV.CHAT";

// The conference-control channel: its replies, then the console's requests.
inline constexpr char ControlKey[] = "ACC.SA";
inline constexpr char OperatorAttributes[] = "ACC.A";
inline constexpr char ConferenceCreated[] = "ACC.C.CREATE";
inline constexpr char ActivateConference[] = "ACC.C.ACTIVATE"; // the request, and its reply
inline constexpr char AssociateOperator[] = "ACC.C.ASSOC";
inline constexpr char EndConference[] = "ACC.C.DESTROY";
inline constexpr char MuteConference[] = "ACC.C.MUTE";
inline constexpr char DialParty[] = "ACC.P.CONNECT";
inline constexpr char DialAll[] = "ACC.P.Blast";
inline constexpr char HangUpParty[] = "ACC.P.DESTROY";
inline constexpr char MoveParties[] = "ACC.P.MOVE";
inline constexpr char SetPartyMode[] = "ACC.P.MODE";
inline constexpr char CreateParty[] = "ACC.P.CREATE";
inline constexpr char AlterParty[] = "ACC.P.A.ALTER";
inline constexpr char OperatorTalkEnd[] = "ACC.O.TA";
inline constexpr char OperatorAttach[] = "ACC.O.AA";
inline constexpr char QuestionsAcquire[] = "ACC.Q.ACQUIRE";
inline constexpr char QuestionsStart[] = "ACC.Q.START";
inline constexpr char QuestionsPromote[] = "ACC.Q.PROMOTE";
inline constexpr char QuestionsRemove[] = "ACC.Q.REMOVE";
inline constexpr char QuestionsStop[] = "ACC.Q.STOP";
inline constexpr char QuestionsRelease[] = "ACC.Q.RELEASE";
inline constexpr char VoteAcquire[] = "ACC.V.ACQUIRE";
inline constexpr char VoteConfigure[] = "ACC.V.CONFIG";
inline constexpr char VoteStart[] = "ACC.V.START";
inline constexpr char VoteStop[] = "ACC.V.STOP";
inline constexpr char VoteRelease[] = "ACC.V.RELEASE";

} // namespace Command

} // namespace Wire
