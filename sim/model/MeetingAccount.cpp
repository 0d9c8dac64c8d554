/*
 * Records one conference from begin() until it ends: who was connected and who talked, when and
 * for how long, how often each was given the floor, and how the votes went. The constructor
 * connects to the signals of the bridge and the two desks; their handlers lead to seeCall and
 * talkerChanged, which open and close stretches of time in a person's record, and to takeCounts,
 * which copies the vote. Records stay when people leave the roster. toJson turns the whole into a
 * document at any moment, also while the meeting runs, and write puts it in a file.
 */
#include "model/MeetingAccount.h"

#include "model/Bridge.h"
#include "model/QuestionDesk.h"
#include "model/VoteDesk.h"
#include "base/OffsetTime.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <chrono>

namespace sim {

namespace {
// The wall clock gives the times to show, the steady clock the lengths, since the wall clock may
// be set forward or back during a meeting. Steady readings mean something only when compared with
// each other.
MeetingAccount::Reading readClocks()
{
    const auto mono = std::chrono::steady_clock::now().time_since_epoch();
    return {QDateTime::currentMSecsSinceEpoch(), std::chrono::duration_cast<std::chrono::milliseconds>(mono).count()};
}

QJsonValue timeOr(bool valid, qint64 wallMs)
{
    return valid ? QJsonValue(MeetingAccount::localTime(wallMs)) : QJsonValue(QJsonValue::Null);
}

QJsonValue msOr(bool valid, qint64 ms)
{
    return valid ? QJsonValue(ms) : QJsonValue(QJsonValue::Null);
}
} // namespace

// The connections are made here, but nothing is recorded until begin() is called. Moments are read
// through m_clock, which starts out as readClocks.
MeetingAccount::MeetingAccount(Bridge &bridge, QuestionDesk &questions, VoteDesk &votes, Conference &conf,
                               QObject *parent)
    : QObject(parent), m_bridge(bridge), m_conf(conf), m_clock(readClocks)
{
    // Evaluated at each signal, so the handlers wake with begin() and fall silent after the end
    // without being disconnected. It also sorts out the bridge's other conferences.
    auto mine = [this](const Conference *c) { return m_begun && !m_ended && c == &m_conf; };
    // Someone added without a live call gets a record too, and is then listed as not attended.
    connect(&bridge, &Bridge::participantAdded, this, [this, mine](Conference *c, const Participant *p) {
        if (!mine(c)) return;
        personFor(*p);
        seeCall(*p, m_clock());
    });
    connect(&bridge, &Bridge::detailsChanged, this, [this, mine](Conference *c, const Participant *p) {
        if (!mine(c)) return;
        Person &r = personFor(*p);
        // The latest details, as a console's table keeps them; an emptied text keeps the old.
        if (!p->name.isEmpty()) r.name = p->name;
        if (!p->phone.isEmpty()) r.phone = p->phone;
        if (!p->company.isEmpty()) r.company = p->company;
    });
    connect(&bridge, &Bridge::stateChanged, this, [this, mine](Conference *c, const Participant *p) {
        if (mine(c)) seeCall(*p, m_clock());
    });
    // The participant is already off the roster when this arrives, so the record is found by id
    // alone. Should the same id come back, personFor finds this record again and new stretches are
    // added to it.
    connect(&bridge, &Bridge::participantRemoved, this, [this, mine](Conference *c, const QString &partyId) {
        if (!mine(c)) return;
        const auto it = m_index.constFind(partyId);
        if (it == m_index.cend()) return;
        // Off the roster: no longer heard, no longer on the line. The record stays.
        const Reading now = m_clock();
        close(m_people[*it].talks, now);
        close(m_people[*it].connections, now);
    });
    // The pairs also name people who were talking before; talkerChanged passes over those. One
    // reading serves all pairs, so a stop and a start announced together carry the same moment.
    connect(&bridge, &Bridge::talkersChanged, this, [this, mine](Conference *c, const TalkerPairs &pairs) {
        if (!mine(c)) return;
        const Reading now = m_clock();
        for (const auto &pair : pairs) talkerChanged(pair.first, pair.second, now);
    });
    // Bridge::endConference has hung up the live calls by now, so this mainly fixes the end time.
    // A later activation of the same conference is not recorded, as m_ended stays set and begin()
    // works once.
    connect(&bridge, &Bridge::conferenceEnded, this, [this, mine](Conference *c) {
        if (!mine(c)) return;
        endEverything(m_clock());
    });
    connect(&questions, &QuestionDesk::floorGiven, this, [this, mine](Conference *c, const QString &partyId) {
        if (!mine(c)) return;
        if (const Participant *p = m_conf.find(partyId)) ++personFor(*p).floors;
    });
    connect(&votes, &VoteDesk::opened, this, [this, mine](Conference *c) {
        if (!mine(c)) return;
        if (qsizetype(m_rounds.size()) >= kMaxRounds) {
            m_roundsCut = true;
            // With no round open, the counts and the close of this unrecorded vote cannot alter
            // the last round kept.
            m_roundOpen = false;
            return;
        }
        Round r;
        r.question = c->vote.question;
        r.answers = c->vote.answers;
        r.started = m_clock();
        takeCounts(r);
        m_rounds.push_back(std::move(r));
        m_roundOpen = true;
    });
    connect(&votes, &VoteDesk::counted, this, [this, mine](Conference *c) {
        // A vote that is no longer configured has lost its counts, and copying it would wipe those
        // taken earlier.
        if (mine(c) && m_roundOpen && c->vote.configured) takeCounts(m_rounds.back());
    });
    connect(&votes, &VoteDesk::closed, this, [this](Conference *c) {
        // Also at the conference's end, when the vote is already wiped: the counts last
        // taken then stand.
        if (!m_begun || c != &m_conf || !m_roundOpen) return;
        Round &r = m_rounds.back();
        if (c->vote.configured) takeCounts(r);
        r.stopped = m_clock();
        r.finished = true;
        m_roundOpen = false;
    });
}

// Takes in what is already going on, all with the same reading. A call answered before this moment
// therefore counts from here, not from when it was answered. A second call does nothing.
void MeetingAccount::begin()
{
    if (m_begun) return;
    m_begun = true;
    m_begunAt = m_clock();
    for (qsizetype i = 0; i < m_conf.count(); ++i) {
        personFor(m_conf.at(i));
        seeCall(m_conf.at(i), m_begunAt);
    }
    for (const QString &id : std::as_const(m_conf.talkers)) talkerChanged(id, true, m_begunAt);
    // A running vote is entered as started now, since its opened signal came before anything was
    // recorded.
    if (m_conf.vote.running) {
        Round r;
        r.question = m_conf.vote.question;
        r.answers = m_conf.vote.answers;
        r.started = m_begunAt;
        takeCounts(r);
        m_rounds.push_back(std::move(r));
        m_roundOpen = true;
    }
}

const MeetingAccount::Person *MeetingAccount::person(const QString &partyId) const
{
    const auto it = m_index.constFind(partyId);
    return it == m_index.cend() ? nullptr : &m_people[*it];
}

// Finds the record or makes one from the participant's present details. An existing record is
// returned unchanged; new details reach it through detailsChanged.
MeetingAccount::Person &MeetingAccount::personFor(const Participant &p)
{
    const auto it = m_index.constFind(p.id);
    if (it != m_index.cend()) return m_people[*it];
    // The size before push_back is the position the new record will have. The index holds
    // positions, so records must never be removed from m_people or reordered.
    m_index.insert(p.id, m_people.size());
    Person r;
    r.id = p.id;
    r.name = p.name;
    r.phone = p.phone;
    r.company = p.company;
    m_people.push_back(std::move(r));
    return m_people.back();
}

// Acts only where the call and the record disagree. A state change that leaves the call live, such
// as muting or a move, neither splits the connection nor adds to its count.
void MeetingAccount::seeCall(const Participant &p, const Reading &now)
{
    Person &r = personFor(p);
    if (p.isLive() && !r.connected())
        open(r.connections, r.connectionCount, now);
    else if (!p.isLive() && r.connected())
        close(r.connections, now);
}

// The last stretch must be closed, which the callers check first. The count goes up even when no
// new stretch is kept, so it may exceed the number of stretches.
void MeetingAccount::open(std::vector<Stretch> &stretches, int &count, const Reading &now)
{
    ++count;
    if (qsizetype(stretches.size()) < kMaxStretches) {
        Stretch s;
        s.from = now;
        s.openSince = now.monoMs;
        stretches.push_back(s);
        return;
    }
    // The last kept takes this one in: it runs on from now, its earlier length kept.
    Stretch &last = stretches.back();
    last.open = true;
    last.openSince = now.monoMs;
    ++last.folded;
}

// Does nothing when no stretch is open, so callers need not check.
void MeetingAccount::close(std::vector<Stretch> &stretches, const Reading &now)
{
    if (stretches.empty() || !stretches.back().open) return;
    Stretch &s = stretches.back();
    // Added rather than set, as a folded stretch brings its earlier length along. A reading before
    // the start counts as zero and takes nothing away.
    s.closedMs += std::max<qint64>(0, now.monoMs - s.openSince);
    s.to = now;
    s.open = false;
}

// The record is looked for first, so a stop still counts for someone already off the roster. An id
// with neither a record nor a roster entry is ignored.
void MeetingAccount::talkerChanged(const QString &partyId, bool talking, const Reading &now)
{
    const Participant *p = m_conf.find(partyId);
    const auto it = m_index.constFind(partyId);
    if (it == m_index.cend() && !p) return;
    Person &r = it != m_index.cend() ? m_people[*it] : personFor(*p);
    if (talking && !r.talking())
        open(r.talks, r.talkCount, now);
    else if (!talking && r.talking())
        close(r.talks, now);
}

// One reading closes everything, and toJson later uses it as its present moment.
void MeetingAccount::endEverything(const Reading &now)
{
    for (Person &r : m_people) {
        close(r.talks, now);
        close(r.connections, now);
    }
    m_ended = true;
    m_endedAt = now;
}

// The counts replace the earlier ones and are not added to them. Answers beyond
// VoteRound::kMaxAnswers keep a count of 0.
void MeetingAccount::takeCounts(Round &r) const
{
    const VoteRound &v = m_conf.vote;
    r.counts.assign(size_t(v.answers.size()), 0);
    for (qsizetype i = 0; i < v.answers.size() && i < VoteRound::kMaxAnswers; ++i) r.counts[size_t(i)] = v.counts[size_t(i)];
    r.notVoted = int(v.pending.size());
}

QString MeetingAccount::localTime(qint64 wallMs)
{
    return OffsetTime::text(QDateTime::fromMSecsSinceEpoch(wallMs, Qt::UTC));
}

QByteArray MeetingAccount::toJson() const
{
    // After the end, lengths are taken up to m_endedAt however late the account is written; until
    // then, open stretches run up to this moment. The time of writing is read separately.
    const Reading now = m_ended ? m_endedAt : m_clock();
    const Reading written = m_clock();
    // The key names build on each other: "connectedAt" also gives "connectedAtMs" and
    // "connectedAtMono". A stretch still open has null for its end but does have a length.
    auto stretchArray = [&now](const std::vector<Stretch> &stretches, const char *fromKey, const char *toKey) {
        QJsonArray out;
        for (const Stretch &s : stretches) {
            const qint64 ms = s.ms(now.monoMs);
            out.append(QJsonObject{{QLatin1String(fromKey), MeetingAccount::localTime(s.from.wallMs)},
                                   {QLatin1String(toKey), timeOr(!s.open, s.to.wallMs)},
                                   {"seconds", ms / 1000},
                                   {"ms", ms},
                                   {QLatin1String(fromKey) + QLatin1String("Ms"), s.from.wallMs},
                                   {QLatin1String(fromKey) + QLatin1String("Mono"), s.from.monoMs},
                                   {QLatin1String(toKey) + QLatin1String("Ms"), msOr(!s.open, s.to.wallMs)},
                                   {QLatin1String(toKey) + QLatin1String("Mono"), msOr(!s.open, s.to.monoMs)},
                                   {"foldedConnections", s.folded}});
        }
        return out;
    };
    auto total = [&now](const std::vector<Stretch> &stretches) {
        qint64 ms = 0;
        for (const Stretch &s : stretches) ms += s.ms(now.monoMs);
        return ms;
    };
    QJsonArray people;
    for (const Person &r : m_people) {
        // Milliseconds are summed before they are cut to seconds. Two talks of 1500 ms give
        // talkSeconds 3, though each is listed with 1 second.
        const qint64 connectedMs = total(r.connections), talkMs = total(r.talks);
        people.append(QJsonObject{{"partyId", r.id},
                                  {"name", r.name},
                                  {"phone", r.phone},
                                  {"company", r.company},
                                  {"attended", !r.connections.empty()},
                                  {"presentNow", r.connected()},
                                  {"connectionCount", r.connectionCount},
                                  {"connectedSeconds", connectedMs / 1000},
                                  {"connections", stretchArray(r.connections, "connectedAt", "disconnectedAt")},
                                  {"talkSeconds", talkMs / 1000},
                                  {"talkMs", talkMs},
                                  {"talkCount", r.talkCount},
                                  {"talks", stretchArray(r.talks, "startedAt", "stoppedAt")},
                                  {"floors", r.floors}});
    }
    QJsonArray votes;
    for (const Round &v : m_rounds) {
        QJsonArray answers;
        qint64 sum = 0;
        for (qsizetype i = 0; i < v.answers.size(); ++i) {
            // An answer with no stored count is written as 0.
            const int count = size_t(i) < v.counts.size() ? v.counts[size_t(i)] : 0;
            sum += count;
            answers.append(QJsonObject{{"number", int(i) + 1}, {"text", v.answers[i]}, {"count", count}});
        }
        votes.append(QJsonObject{{"question", v.question},
                                 {"startedAt", localTime(v.started.wallMs)},
                                 {"startedAtMs", v.started.wallMs},
                                 {"stoppedAt", timeOr(v.finished, v.stopped.wallMs)},
                                 {"stoppedAtMs", msOr(v.finished, v.stopped.wallMs)},
                                 {"finished", v.finished},
                                 {"notVoted", v.notVoted},
                                 {"totalVotes", sum},
                                 {"answers", answers}});
    }
    // votesCut tells the reader that votes past the limit were held but are not listed.
    const QJsonObject conf{{"id", m_conf.id()},
                           {"name", m_conf.name()},
                           {"accountBegunAt", timeOr(m_begun, m_begunAt.wallMs)},
                           {"endedAt", timeOr(m_ended, m_endedAt.wallMs)},
                           {"writtenAt", localTime(written.wallMs)},
                           {"writtenAtMs", written.wallMs},
                           {"writtenAtMono", written.monoMs},
                           {"listed", qint64(m_people.size())},
                           {"votesCut", m_roundsCut}};
    const QJsonObject root{{"source", QStringLiteral("simulator")},
                           {"conference", conf},
                           {"participants", people},
                           {"votes", votes}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// QSaveFile puts the new content in place only at commit, so a failure leaves an earlier file at
// this path as it was. The error text is optional; pass null to do without it.
bool MeetingAccount::write(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace sim
