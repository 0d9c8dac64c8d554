#pragma once
// A large conference as the bridge would send it (attributes, list pages, details and
// states of Korean names, phones and companies), and the bridge's side of the link on
// a thread of its own: it sends the conference, then state changes at a steady rate,
// and reads back every request the console sends.
#include "BenchSupport.h"
#include "wire/Commands.h"
#include "wire/FrameCodec.h"
#include "wire/ParticipantListPage.h"
#include "wire/WideText.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <utility>
#include <vector>

namespace ConferenceFeed {

// --- the conference ------------------------------------------------------------------
// Names as a Korean roll call has them (common family names far more often than
// rare ones), mobile and office numbers with their dashes, companies in Hangul and
// in Latin letters: a search for "김민" or "010-1" finds what it would find in a
// real conference, not the nothing that random syllables give.
struct Person
{
    QByteArray id;
    QString name, phone, company;
};

struct Conference
{
    std::vector<Person> people;
    QByteArray fill;              // frames: attributes, list pages, details, states
    quint64 fillEnvelopes = 0;
    std::vector<int> state;       // each row's line state as last written
    std::vector<int> location;
    quint32 seq = 1000;
};

inline void randomState(Rng &rng, int &state, int &location)
{
    // Connected, listening or talking mostly; waiting, on hold or music (3 with
    // location 1024 to 1026), cut off or ended now and then.
    static const int states[] = {2, 2, 2, 4, 4, 5, 5, 3, 0, 1};
    state = states[rng.below(10)];
    location = state == 3 ? int(1024 + rng.below(3)) : int(rng.between(1, 9));
}

inline QByteArray stateEnvelope(quint32 seq, const QByteArray &id, int state, int location)
{
    return "KV~" + QByteArray::number(seq) + "~" + QByteArray(Wire::Command::ParticipantAttributes) + "~" +
           id + "~2~" + QByteArray::number(location) + '~' + QByteArray::number(state) + "~0~0~~~~0~";
}

inline QString digits(Rng &rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i) s.append(QChar(u'0' + rng.below(10)));
    return s;
}

inline Conference makeConference(int participants)
{
    struct Weighted
    {
        const char16_t *text;
        int weight;
    };
    static const Weighted surnames[] = {
        {u"김", 215}, {u"이", 147}, {u"박", 84}, {u"최", 47}, {u"정", 43}, {u"강", 24}, {u"조", 21}, {u"윤", 21},
        {u"장", 20},  {u"임", 17},  {u"한", 15}, {u"오", 15}, {u"서", 15}, {u"신", 14}, {u"권", 14}, {u"황", 14},
        {u"안", 13},  {u"송", 13},  {u"류", 12}, {u"전", 11}, {u"홍", 11}, {u"고", 9},  {u"문", 9},  {u"양", 8},
        {u"손", 8},   {u"배", 8},   {u"백", 7},  {u"허", 6},  {u"남", 6},  {u"노", 5},  {u"하", 5},  {u"곽", 4}};
    static const char16_t given[] = u"민서지준현수영우진하예도윤재은유연성정훈호혜경아주원태빈희석동상철미소";
    static const char16_t *companyHead[] = {u"한빛", u"대한", u"미래", u"동양", u"신성", u"우리", u"국제", u"태평양",
                                            u"Orion", u"Blue", u"KB", u"Nexus", u"Hana", u"Seoul", u"Apex"};
    static const char16_t *companyTail[] = {u"전자", u"물산", u"건설", u"증권", u"화학", u"정보통신",
                                            u" Holdings", u" Systems", u" Partners", u" Tech"};
    int total = 0;
    for (const Weighted &s : surnames) total += s.weight;
    const int givenCount = int(std::size(given)) - 1;

    Conference c;
    Rng rng{0x5EA4C4BA5ull};
    c.people.reserve(size_t(participants));
    for (int i = 0; i < participants; ++i) {
        Person p;
        p.id = "P" + QByteArray::number(100000 + i);
        int pick = int(rng.below(quint32(total)));
        const Weighted *s = surnames;
        while (pick >= s->weight) pick -= (s++)->weight;
        p.name = QString::fromUtf16(s->text) + QChar(given[rng.below(quint32(givenCount))]) +
                 QChar(given[rng.below(quint32(givenCount))]);
        const quint32 kind = rng.below(10);
        p.phone = kind < 8 ? QStringLiteral("010-") + digits(rng, 4) + '-' + digits(rng, 4)
                : kind == 8 ? QStringLiteral("02-") + digits(rng, 3) + '-' + digits(rng, 4)
                            : QStringLiteral("070-") + digits(rng, 4) + '-' + digits(rng, 4);
        p.company = QString::fromUtf16(companyHead[rng.below(std::size(companyHead))]) +
                    QString::fromUtf16(companyTail[rng.below(std::size(companyTail))]);
        c.people.push_back(std::move(p));
    }

    auto add = [&](const QByteArray &message) {
        c.fill += FrameCodec::frameEnvelope("KV~" + QByteArray::number(c.seq++) + '~' + message);
        ++c.fillEnvelopes;
    };
    add(QByteArray(Wire::Command::ConferenceAttributes) + "~1~" +
        WideText::encode(QStringLiteral("대규모 전사 회의")) + "~C0047~K11~G1~20261212090000~0~0~0~" +
        QByteArray::number(participants));
    const int perPage = 50;
    const int pages = (participants + perPage - 1) / perPage;
    for (int page = 0; page < pages; ++page) {
        const int first = page * perPage, n = std::min(perPage, participants - first);
        QByteArrayList names;
        std::vector<Wire::ListedParty> listed;
        for (int i = first; i < first + n; ++i) names << WideText::encode(c.people[size_t(i)].name);
        for (int i = first; i < first + n; ++i) listed.push_back({c.people[size_t(i)].id, names[i - first]});
        add(Wire::participantListPage(page + 1, pages, listed));
    }
    c.state.resize(size_t(participants));
    c.location.resize(size_t(participants));
    for (int i = 0; i < participants; ++i) {
        const Person &p = c.people[size_t(i)];
        add(QByteArray(Wire::Command::ParticipantAttributes) + "~" + p.id + "~1~1~" +
            WideText::encode(p.name) + '~' + WideText::encode(p.phone) + "~OP" + digits(rng, 2).toLatin1() +
            '~' + WideText::encode(p.company) + '~' + digits(rng, 4).toLatin1() + "~02" +
            digits(rng, 8).toLatin1() + "~010" + digits(rng, 8).toLatin1() + '~' + digits(rng, 6).toLatin1() +
            "~B~" + QByteArray::number(rng.below(3)) + '~' + QByteArray::number(rng.below(2)));
        randomState(rng, c.state[size_t(i)], c.location[size_t(i)]);
    }
    for (int i = 0; i < participants; ++i) {
        c.fill += FrameCodec::frameEnvelope(stateEnvelope(c.seq++, c.people[size_t(i)].id, c.state[size_t(i)], c.location[size_t(i)]));
        ++c.fillEnvelopes;
    }
    return c;
}

// --- the feeder: the bridge's side of the link, on a thread of its own ---------------
// The bytes are written on another thread, so the stalls measured are the console's.
class Feeder : public QObject
{
public:
    explicit Feeder(Conference &conf) : m_conf(conf) {}

    std::atomic<quint64> written{0}; // envelopes handed to the socket
    std::atomic<quint64> received{0}; // requests read back from the console
    // Once the last of the extra envelopes is written: how many envelopes were written by then.
    std::atomic<quint64> extrasWrittenBy{0};

    // A request as the console sent it: its channel key, sequence number and command.
    struct Request
    {
        QByteArray key, command;
        qint64 sequence = -1;
    };
    // The requests read since the last call (on the feeder's thread).
    std::vector<Request> takeRequests() { return std::exchange(m_requests, {}); }

    // The rest runs on the feeder's thread.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0)) return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_server->nextPendingConnection();
            if (m_peer) {
                s->deleteLater();
                return;
            }
            m_peer = s;
            connect(s, &QTcpSocket::readyRead, this, &Feeder::readRequests);
        });
        return m_server->serverPort();
    }
    bool connected() const { return m_peer != nullptr; }
    void sendFill()
    {
        m_peer->write(m_conf.fill);
        written += m_conf.fillEnvelopes;
    }
    // State changes of random rows at a steady rate until stopped: a tick writes what
    // is due by the clock, so a late tick catches up rather than lowering the rate.
    void startLoad(double rate)
    {
        m_rate = rate;
        m_sent = 0;
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &Feeder::tick);
        m_clock.start();
        m_timer->start(5);
    }
    // Envelopes besides the load (a vote's counts), written at their own rate from now
    // on, the first at once; needs the load running.
    void startExtras(QList<QByteArray> envelopes, double rate)
    {
        m_extras = std::move(envelopes);
        m_extraRate = rate;
        m_extrasSent = 0;
        extrasWrittenBy = 0;
        m_extraClock.start();
        tick();
    }
    quint64 stopLoad()
    {
        tick();
        delete m_timer;
        m_timer = nullptr;
        m_peer->flush();
        return m_sent;
    }
    double loadSeconds() const { return double(m_clock.nsecsElapsed()) * 1e-9; }

private:
    void readRequests()
    {
        m_cutter.feed(m_peer->readAll(), [this](QByteArrayView payload) {
            QByteArray envelope;
            Request r;
            if (FrameCodec::acceptPayload(payload, envelope)) {
                const QList<QByteArray> f = envelope.split('~');
                r.key = f.value(0);
                bool ok = false;
                r.sequence = f.value(1).toLongLong(&ok);
                if (!ok) r.sequence = -1;
                r.command = f.value(2);
            }
            m_requests.push_back(std::move(r));
            ++received;
        });
    }

    void tick()
    {
        const quint64 due = quint64(loadSeconds() * m_rate);
        QByteArray batch;
        const quint32 rows = quint32(m_conf.people.size());
        const quint64 before = m_sent;
        for (; m_sent < due; ++m_sent) {
            const size_t row = m_rng.below(rows);
            randomState(m_rng, m_conf.state[row], m_conf.location[row]);
            batch += FrameCodec::frameEnvelope(
                stateEnvelope(m_conf.seq++, m_conf.people[row].id, m_conf.state[row], m_conf.location[row]));
        }
        quint64 extras = 0;
        if (m_extrasSent < m_extras.size()) {
            const auto dueExtras = std::min(m_extras.size(), qsizetype(double(m_extraClock.nsecsElapsed()) * 1e-9 * m_extraRate) + 1);
            for (; m_extrasSent < dueExtras; ++m_extrasSent, ++extras) batch += FrameCodec::frameEnvelope(m_extras[m_extrasSent]);
        }
        if (batch.isEmpty()) return;
        m_peer->write(batch);
        written += m_sent - before + extras;
        if (extras > 0 && m_extrasSent == m_extras.size()) extrasWrittenBy = written.load();
    }

    Conference &m_conf;
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_peer = nullptr;
    QTimer *m_timer = nullptr;
    FrameCutter m_cutter;
    std::vector<Request> m_requests;
    QElapsedTimer m_clock;
    Rng m_rng{0x10AD10ADull};
    double m_rate = 0;
    quint64 m_sent = 0;
    QList<QByteArray> m_extras;
    qsizetype m_extrasSent = 0;
    double m_extraRate = 0;
    QElapsedTimer m_extraClock;
};

class FeederHost
{
public:
    explicit FeederHost(Conference &conf)
    {
        m_thread.start();
        m_feeder = new Feeder(conf);
        m_feeder->moveToThread(&m_thread);
    }
    ~FeederHost()
    {
        QMetaObject::invokeMethod(m_feeder, [f = m_feeder] { delete f; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Runs the work on the feeder's thread and waits for it.
    template <typename F> auto call(F &&work)
    {
        using R = decltype(work(*m_feeder));
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(m_feeder, [&] { work(*m_feeder); }, Qt::BlockingQueuedConnection);
        } else {
            R r{};
            QMetaObject::invokeMethod(m_feeder, [&] { r = work(*m_feeder); }, Qt::BlockingQueuedConnection);
            return r;
        }
    }
    quint64 written() const { return m_feeder->written; }
    quint64 received() const { return m_feeder->received; }
    quint64 extrasWrittenBy() const { return m_feeder->extrasWrittenBy; }
    Feeder *object() const { return m_feeder; }

private:
    QThread m_thread;
    Feeder *m_feeder = nullptr;
};

} // namespace ConferenceFeed
