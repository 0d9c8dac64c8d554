#pragma once
// The bridge's own account of one conference's meeting, kept from the model's
// announcements as they happen: per participant each connection stretch and talk
// stretch, and the floors given; per vote round its question, answers, start, end
// and final counts. A console's report of the same meeting can be held against it.
// Written as JSON under the key names the console's report uses where the two say
// the same thing, with "source": "simulator".
//
// A line counts as connected while it is live (ringing or connected): the bridge
// reports a ringing call as parked in the waiting area, and a console counts a
// parked line as present.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

namespace sim {

class Bridge;
class Conference;
class QuestionDesk;
class VoteDesk;
struct Participant;

class MeetingAccount : public QObject
{
    Q_OBJECT
public:
    struct Reading
    {
        qint64 wallMs = 0; // ms since the epoch, UTC
        qint64 monoMs = 0; // the simulator's monotonic clock
    };
    using Clock = std::function<Reading()>;

    // A participant keeps this many stretches of each kind; the last kept takes in
    // any later one and counts it, so a line dropping all day stays bounded.
    static constexpr int kMaxStretches = 32;
    // Vote rounds beyond this many are not kept; the account says so.
    static constexpr int kMaxRounds = 500;

    struct Stretch
    {
        Reading from;
        Reading to;          // valid only when closed
        bool open = true;
        qint64 openSince = 0; // monotonic; the open part's start (a later stretch's, once folded)
        qint64 closedMs = 0;  // length of the closed part (folded stretches summed)
        int folded = 0;       // later stretches this one took in
        qint64 ms(qint64 nowMono) const { return closedMs + (open ? std::max<qint64>(0, nowMono - openSince) : 0); }
    };
    struct Person
    {
        QString id, name, phone, company;
        std::vector<Stretch> connections, talks;
        int connectionCount = 0, talkCount = 0;
        int floors = 0;
        bool connected() const { return !connections.empty() && connections.back().open; }
        bool talking() const { return !talks.empty() && talks.back().open; }
    };
    struct Round
    {
        QString question;
        QStringList answers;
        std::vector<int> counts;
        int notVoted = 0;
        Reading started, stopped;
        bool finished = false;
    };

    MeetingAccount(Bridge &bridge, QuestionDesk &questions, VoteDesk &votes, Conference &conf,
                   QObject *parent = nullptr);

    // Keeps the account from now on: whoever is live now is connected from now, the
    // earlier meeting unseen. Does nothing once begun.
    void begin();
    bool begun() const { return m_begun; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    const std::vector<Person> &people() const { return m_people; }
    const Person *person(const QString &partyId) const;
    const std::vector<Round> &rounds() const { return m_rounds; }
    bool roundsCut() const { return m_roundsCut; }

    // The account as it stands now: open stretches run to now and stay open.
    QByteArray toJson() const;
    // Replaces the file whole; false with the reason when it cannot be written.
    bool write(const QString &path, QString *error = nullptr) const;

    // Local time with its offset, "+00:00" too, as the console's report writes times.
    static QString localTime(qint64 wallMs);

private:
    Person &personFor(const Participant &p);
    void seeCall(const Participant &p, const Reading &now);
    static void open(std::vector<Stretch> &stretches, int &count, const Reading &now);
    static void close(std::vector<Stretch> &stretches, const Reading &now);
    void talkerChanged(const QString &partyId, bool talking, const Reading &now);
    void endEverything(const Reading &now);
    void takeCounts(Round &r) const;

    Bridge &m_bridge;
    Conference &m_conf;
    Clock m_clock;
    bool m_begun = false;
    bool m_ended = false;
    Reading m_begunAt, m_endedAt;
    std::vector<Person> m_people; // in the order first seen
    QHash<QString, size_t> m_index;
    std::vector<Round> m_rounds;
    bool m_roundOpen = false;
    bool m_roundsCut = false;
};

} // namespace sim
