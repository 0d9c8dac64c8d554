/*
 * Owns the conferences and makes the changes to their calls, rosters and talkers, emitting a
 * signal once the new values are in place. The call operations (ring, answer, hang up, move, mute,
 * operator talk) set the fields of a Participant and end in stateTouched, which announces the
 * state and then takes someone who can no longer be heard off the talker list. Talker changes pass
 * through setTalking and announceTalkers, which puts the pairs in the order a console needs.
 * Conference and party ids come from two counters that only go up.
 */
#include "model/Bridge.h"

#include <QDateTime>

namespace sim {

Bridge::Bridge(QObject *parent) : QObject(parent) {}
Bridge::~Bridge() = default;

// Each conference is held by its own unique_ptr, so the returned reference stays good when the
// vector grows. The first one gets id 1001 and group key "G1001". The duty operator is listed
// without an operatorAdded signal.
Conference &Bridge::addConference(const QString &name, const QString &key, const QString &passcode)
{
    m_conferences.push_back(
        std::make_unique<Conference>(QString::number(m_nextConfId++), name, key, passcode));
    Conference &conf = *m_conferences.back();
    conf.groupKey = QStringLiteral("G") + conf.id();
    conf.operators.append(dutyOperator());
    return conf;
}

Conference *Bridge::conference(const QString &confId) const
{
    for (const auto &c : m_conferences)
        if (c->id() == confId) return c.get();
    return nullptr;
}

// The stored passcodes are already in normal form, so only the wanted one is converted. If two
// conferences share a passcode, the one added first is found.
Conference *Bridge::conferenceByPasscode(const QString &passcode) const
{
    const QString wanted = Conference::normalPasscode(passcode);
    for (const auto &c : m_conferences)
        if (c->passcode() == wanted) return c.get();
    return nullptr;
}

QList<Conference *> Bridge::conferences() const
{
    QList<Conference *> out;
    for (const auto &c : m_conferences) out.append(c.get());
    return out;
}

QList<Conference *> Bridge::activeConferences() const
{
    QList<Conference *> out;
    for (const auto &c : m_conferences)
        if (c->active) out.append(c.get());
    return out;
}

QString Bridge::nextPartyId()
{
    return QString::number(m_nextPartyId++);
}

bool Bridge::activate(Conference &conf)
{
    if (conf.active) return false;
    conf.active = true;
    conf.allListen = false;
    conf.startedAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    emit conferenceActivated(&conf);
    return true;
}

// The hang-ups are announced one by one while active is still true, and conferenceEnded comes
// last. The participants stay on the roster, so the index loop is not disturbed by hangUp.
void Bridge::endConference(Conference &conf)
{
    for (qsizetype i = 0; i < conf.count(); ++i)
        if (conf.at(i).isLive()) hangUp(conf, conf.at(i));
    conf.talkers.clear();
    conf.active = false;
    emit conferenceEnded(&conf);
}

// An id already set is kept; only an empty one is filled from the counter. An operator line is
// announced twice, as a participant first and then as an operator.
Participant &Bridge::addParticipant(Conference &conf, Participant p)
{
    if (p.id.isEmpty()) p.id = nextPartyId();
    Participant &added = conf.add(std::move(p));
    emit participantAdded(&conf, &added);
    if (added.role == Roles::OperatorLine) {
        const OperatorEntry op{added.id, added.name, added.reportedLocation()};
        conf.operators.append(op);
        emit operatorAdded(&conf, op);
    }
    return added;
}

bool Bridge::removeParticipant(Conference &conf, const QString &id)
{
    const QString partyId = id; // the caller's text may live in the entry removed here
    if (!conf.find(partyId)) return false;
    // This must come before the removal: setTalking looks the participant up, and conf.remove
    // takes the id off the talker list without a signal.
    if (conf.talkers.contains(partyId)) setTalking(conf, partyId, false);
    conf.remove(partyId);
    emit participantRemoved(&conf, partyId);
    for (const OperatorEntry &op : std::as_const(conf.operators)) {
        if (op.id != partyId) continue;
        conf.removeOperator(partyId);
        emit operatorRemoved(&conf, partyId);
        // removeOperator has just changed the list this loop walks, so the loop must not go on.
        break;
    }
    return true;
}

void Bridge::startRinging(Conference &conf, Participant &p)
{
    p.call = CallState::Ringing;
    p.location = Locations::Waiting;
    p.withOperator = false;
    p.disconnectReason = QStringLiteral("0");
    ++p.dialSerial;
    stateTouched(conf, p);
}

void Bridge::answer(Conference &conf, Participant &p)
{
    p.call = CallState::Connected;
    p.location = Locations::Room;
    // The operator line is the host's own voice: conference-wide listen mode spares it.
    p.listenOnly = conf.allListen && p.role != Roles::OperatorLine;
    stateTouched(conf, p);
}

void Bridge::hangUp(Conference &conf, Participant &p, CallState how, const QString &reason)
{
    p.call = how;
    p.location = Locations::None;
    p.listenOnly = false;
    p.withOperator = false;
    p.disconnectReason = reason;
    ++p.dialSerial; // a ring still pending must not answer a call that was hung up
    stateTouched(conf, p);
}

// Only a connected call can be moved; otherwise nothing changes and nothing is announced. A move
// into the room leaves withOperator as it was.
bool Bridge::moveTo(Conference &conf, Participant &p, const QString &location)
{
    if (p.call != CallState::Connected) return false;
    p.location = location;
    if (location != Locations::Room) p.withOperator = false;
    stateTouched(conf, p);
    return true;
}

bool Bridge::setListenOnly(Conference &conf, Participant &p, bool listenOnly)
{
    if (p.call != CallState::Connected) return false;
    p.listenOnly = listenOnly;
    stateTouched(conf, p);
    return true;
}

// Turning this on also brings the participant into the room and unmutes them. Turning it off
// clears the flag alone, so location and listenOnly stay as they are.
bool Bridge::setWithOperator(Conference &conf, Participant &p, bool withOperator)
{
    if (p.call != CallState::Connected) return false;
    p.withOperator = withOperator;
    if (withOperator) {
        p.location = Locations::Room;
        p.listenOnly = false;
    }
    stateTouched(conf, p);
    return true;
}

// False means nothing changed: the id is unknown, the list already says so, or the participant may
// not talk. The repeat check keeps an id from being listed twice. A stop is accepted even when
// canTalk is false, which stateTouched relies on.
bool Bridge::setTalking(Conference &conf, const QString &id, bool talking)
{
    const QString partyId = id; // may be an entry of the talker list changed here
    Participant *p = conf.find(partyId);
    if (!p || conf.talkers.contains(partyId) == talking) return false;
    if (talking && !p->canTalk()) return false;
    if (talking)
        conf.talkers.append(partyId);
    else
        conf.talkers.removeAll(partyId);
    announceTalkers(conf, {{partyId, talking}});
    return true;
}

void Bridge::pressKeys(Conference &conf, const QString &partyId, const QString &digits)
{
    if (conf.find(partyId) && !digits.isEmpty()) emit keysPressed(&conf, partyId, digits);
}

void Bridge::raiseVetAlert(Conference &conf, const QString &partyId)
{
    Participant *p = conf.find(partyId);
    if (!p) return;
    p->vetted = true;
    emit vetAlertRaised(&conf, partyId);
}

void Bridge::announceDetails(Conference &conf, const Participant &p)
{
    emit detailsChanged(&conf, &p);
}

void Bridge::announceState(Conference &conf, const Participant &p)
{
    emit stateChanged(&conf, &p);
}

// The state goes out before the talker stop that follows from it. setTalking does not come back
// here, so there is no recursion.
void Bridge::stateTouched(Conference &conf, Participant &p)
{
    emit stateChanged(&conf, &p);
    // Someone who can no longer be heard stops talking, and the consoles hear so.
    if (conf.talkers.contains(p.id) && !p.canTalk()) setTalking(conf, p.id, false);
}

// conf.talkers must already hold the change. With A and B talking, C starting gives (A, true), (B,
// true), (C, true); if A then stops, the pairs are (A, false), (B, true), (C, true).
void Bridge::announceTalkers(Conference &conf, const TalkerPairs &changes)
{
    // A console marks only the last pair's participant, so stops go first, then those
    // still talking, and whoever just started last.
    TalkerPairs pairs;
    for (const auto &c : changes)
        if (!c.second) pairs.append(c);
    for (const QString &id : std::as_const(conf.talkers)) {
        const bool justStarted = std::any_of(changes.begin(), changes.end(),
                                             [&](const auto &c) { return c.first == id && c.second; });
        if (!justStarted) pairs.append({id, true});
    }
    for (const auto &c : changes)
        if (c.second) pairs.append(c);
    emit talkersChanged(&conf, pairs);
}

} // namespace sim
