#include "model/QuestionDesk.h"

#include "model/Bridge.h"

namespace sim {

QuestionDesk::QuestionDesk(Bridge &bridge, QObject *parent) : QObject(parent), m_bridge(bridge)
{
    connect(&bridge, &Bridge::keysPressed, this, &QuestionDesk::onKeys);
    connect(&bridge, &Bridge::stateChanged, this, &QuestionDesk::onCallChanged);
    connect(&bridge, &Bridge::participantRemoved, this, [this](Conference *conf, const QString &id) {
        dropFromQueue(*conf, id);
    });
    connect(&bridge, &Bridge::conferenceEnded, this, [](Conference *conf) { conf->questions = {}; });
}

QString QuestionDesk::acquire(Conference &conf)
{
    conf.questions.acquired = true;
    return {};
}

QString QuestionDesk::start(Conference &conf)
{
    if (!conf.questions.acquired) return QStringLiteral("the question period has not been acquired");
    conf.questions.open = true;
    // Announced even when it was open already: a console that presses start again
    // gets a fresh picture of the queue.
    emit queueChanged(&conf);
    return {};
}

QString QuestionDesk::promote(Conference &conf, const QString &partyId)
{
    QuestionQueue &q = conf.questions;
    if (!q.acquired) return QStringLiteral("the question period has not been acquired");
    if (!q.waiting.contains(partyId)) return QStringLiteral("participant \"%1\" is not waiting to ask").arg(partyId.left(32));
    Participant *p = conf.find(partyId);
    q.waiting.removeAll(partyId);
    q.floor = partyId;
    emit queueChanged(&conf);
    emit floorGiven(&conf, partyId);
    // The floor: in the room and heard, whatever listen mode the room is in.
    if (p->location != Locations::Room) m_bridge.moveTo(conf, *p, Locations::Room);
    if (p->listenOnly) m_bridge.setListenOnly(conf, *p, false);
    m_bridge.setTalking(conf, partyId, true);
    return {};
}

QString QuestionDesk::remove(Conference &conf, const QString &partyId)
{
    if (!conf.questions.acquired) return QStringLiteral("the question period has not been acquired");
    if (!conf.questions.waiting.contains(partyId))
        return QStringLiteral("participant \"%1\" is not waiting to ask").arg(partyId.left(32));
    dropFromQueue(conf, partyId);
    return {};
}

QString QuestionDesk::stop(Conference &conf)
{
    QuestionQueue &q = conf.questions;
    if (!q.acquired) return QStringLiteral("the question period has not been acquired");
    // The period is over: nobody waits any longer. Whoever has the floor keeps it
    // until the console puts them back to listening.
    q.open = false;
    q.waiting.clear();
    emit queueChanged(&conf);
    return {};
}

QString QuestionDesk::release(Conference &conf)
{
    QuestionQueue &q = conf.questions;
    const bool wasOpen = q.open || !q.waiting.isEmpty();
    q.acquired = false;
    q.open = false;
    q.waiting.clear();
    if (wasOpen) emit queueChanged(&conf);
    return {};
}

bool QuestionDesk::join(Conference &conf, const QString &partyId)
{
    QuestionQueue &q = conf.questions;
    const Participant *p = conf.find(partyId);
    // The operator line is the host's own voice: it has the floor whenever it wants.
    if (!q.open || !p || p->call != CallState::Connected || p->role == Roles::OperatorLine || q.waiting.contains(partyId))
        return false;
    q.waiting.append(partyId);
    emit queueChanged(&conf);
    return true;
}

bool QuestionDesk::leave(Conference &conf, const QString &partyId)
{
    if (!conf.questions.waiting.contains(partyId)) return false;
    dropFromQueue(conf, partyId);
    return true;
}

void QuestionDesk::onKeys(Conference *conf, const QString &partyId, const QString &digits)
{
    if (digits == kJoinKeys)
        join(*conf, partyId);
    else if (digits == kLeaveKeys)
        leave(*conf, partyId);
}

void QuestionDesk::onCallChanged(Conference *conf, const Participant *p)
{
    if (p->call == CallState::Connected) return;
    // A call that ended can neither ask nor speak.
    if (conf->questions.floor == p->id) conf->questions.floor.clear();
    dropFromQueue(*conf, p->id);
}

void QuestionDesk::dropFromQueue(Conference &conf, const QString &partyId)
{
    if (conf.questions.waiting.removeAll(partyId) > 0) emit queueChanged(&conf);
}

} // namespace sim
