#pragma once
// The console's requests, one encoder each: the command and its fields in the order
// the bridge reads them. The request path adds the channel's key and sequence number
// and refuses a request whose field carries a separator or control character.
#include "wire/Request.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Wire::Requests {

// Logins: the family of the channel opened, then the bridge and conference when the
// channel is about one.
Request loginBridgeView();
Request loginControl(const QString &bridgeId);
Request loginControl(const QString &bridgeId, const QString &confId);
Request loginConfView(const QString &bridgeId, const QString &confId);

// The conference-view channel's subscription: talker updates on ("1") or off ("0").
Request talkerUpdates(bool on);

// The conference.
Request activateConference(const QString &bridgeId, const QString &passcode);
Request associateOperator(const QString &confId);
Request endConference(const QString &confId);
Request muteConference(bool muted);

// Participants. The group requests carry a count, then that many PartyIds.
Request dialParty(const QString &partyId);
Request dialAll();
Request dialParties(const QStringList &partyIds);
Request hangUpParty(const QString &partyId);
Request moveParties(QByteArrayView location, const QStringList &partyIds);
Request setPartyMode(const QString &mode, const QString &announce, const QStringList &partyIds);
// The same group requests up to their count, the n ids to follow one field each
// (Request::arg): a list of 100,000 is built a slice at a time.
Request dialPartiesHead(qsizetype n);
Request movePartiesHead(QByteArrayView location, qsizetype n);
Request setPartyModeHead(const QString &mode, const QString &announce, qsizetype n);
// A participant's attribute, its value in the wide form.
Request alterParty(const QString &partyId, QByteArrayView attribute, const QString &value);

// A new participant: name, phone, host flag, then the four user-defined texts
// (company or department, notes 1 to 3), all texts in the wide form.
struct NewPartyTexts
{
    QString name, phone, company, note1, note2, note3;
    bool host = false;
};
Request createParty(const QString &confId, const NewPartyTexts &p);
// The host's own line into the conference: the operator-line name, the phone, and
// "OP" as its fourth user-defined text.
Request createOperatorLine(const QString &confId, const QString &lineName, const QString &phone);
Request operatorTalkEnd();
Request operatorAttach(const QString &partyId);

// The question period.
Request questionsAcquire();
Request questionsStart();
Request questionsPromote(const QString &partyId);
Request questionsRemove(const QString &partyId);
Request questionsStop();
Request questionsRelease();

// The vote: the question, the number of answers, then the answers.
Request voteAcquire();
Request voteConfigure(const QString &question, const QStringList &answers);
Request voteStart();
Request voteStop();
Request voteRelease();

} // namespace Wire::Requests
