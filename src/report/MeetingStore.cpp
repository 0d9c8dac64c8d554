#include "MeetingStore.h"

#include "report/MeetingRecordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using Kind = MeetingStoreRow::Kind;

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString cantOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("회의 기록 파일을 열 수 없습니다: %1 (%2)").arg(shown(path), reason);
}

QString cantWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("회의 기록 파일에 기록할 수 없습니다: %1 (%2)").arg(shown(path), reason);
}

QString cantCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("회의 기록 파일을 만들 수 없습니다: %1 (%2)").arg(shown(path), reason);
}

QString goingOnIn(const QString &path)
{
    return QStringLiteral("\r새 회의 기록 파일에 기록합니다: %1").arg(shown(path));
}

QString notRecorded()
{
    return QStringLiteral("\r이 회의는 파일에 기록되지 않습니다. 콘솔을 다시 시작하면 그때까지의 기록은 "
                          "보고서에 나오지 않습니다.");
}

QString answersJson(const std::vector<VoteAnswer> &answers)
{
    QJsonArray array;
    for (const VoteAnswer &a : answers)
        array.append(QJsonObject{{QStringLiteral("slot"), a.slot},
                                 {QStringLiteral("text"), a.text},
                                 {QStringLiteral("count"), a.count},
                                 {QStringLiteral("share"), double(a.shareHundredths)}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

// --- between the two threads ----------------------------------------------------------

struct MeetingStore::Shared
{
    struct Opening
    {
        QString confId, bridgeStart;
        QDate day;
        qint64 s = 0, wallMs = 0;
    };
    struct Command
    {
        bool open = false;
        Opening opening;
        std::vector<MeetingStoreRow> rows;
    };

    std::mutex mutex;
    std::condition_variable wake, done;
    std::vector<Command> inbox;
    quint64 sent = 0, finished = 0;
    bool stop = false;
    bool urgent = false; // a caller waits for everything handed over
    // No record is kept any more: the window's thread stops queuing.
    std::atomic<bool> dead{false};
};

// The store's thread: finds, opens or makes the record, and writes each batch. Owns
// the only connection to the file, and tells the window's thread what happened by
// posting to the store.
class MeetingStore::Writer
{
public:
    Writer(MeetingStore *store, QString folder, std::shared_ptr<Shared> shared)
        : m_store(store), m_folder(std::move(folder)), m_shared(std::move(shared))
    {
    }

    void run()
    {
        std::vector<Shared::Command> commands;
        for (;;) {
            quint64 upTo;
            {
                std::unique_lock lock(m_shared->mutex);
                m_shared->wake.wait(lock, [&] { return !m_shared->inbox.empty() || m_shared->stop; });
                if (m_shared->inbox.empty()) break;
                commands.swap(m_shared->inbox);
                upTo = m_shared->sent;
                m_shared->urgent = false;
            }
            work(commands);
            commands.clear();
            {
                std::unique_lock lock(m_shared->mutex);
                m_shared->finished = upTo;
                m_shared->done.notify_all();
                // The batches handed over meanwhile (one a drain slice) wait a moment
                // and go in one transaction, unless someone waits for them.
                m_shared->wake.wait_for(lock, std::chrono::milliseconds(kCommitGapMs),
                                        [&] { return m_shared->stop || m_shared->urgent; });
            }
        }
        m_file.reset(); // the connection closes on the thread that opened it
    }

private:
    void work(std::vector<Shared::Command> &commands)
    {
        // Every batch that came in since the last turn goes in one transaction.
        std::vector<MeetingStoreRow> batch;
        for (Shared::Command &c : commands) {
            if (c.open) {
                write(batch);
                batch.clear();
                open(c.opening);
                continue;
            }
            if (batch.empty())
                batch = std::move(c.rows);
            else
                batch.insert(batch.end(), std::make_move_iterator(c.rows.begin()),
                             std::make_move_iterator(c.rows.end()));
        }
        write(batch);
    }

    // --- opening --------------------------------------------------------------------

    // The files of this conference and day that exist, by number.
    std::vector<std::pair<int, QString>> existing(const Shared::Opening &o) const
    {
        const QSet<QString> names = [&] {
            const QStringList list = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            return QSet<QString>(list.begin(), list.end());
        }();
        std::vector<std::pair<int, QString>> found;
        for (int n = 1; n <= kMaxNumber; ++n) {
            const QString name = MeetingRecordFile::fileName(o.confId, o.day, n);
            if (names.contains(name)) found.emplace_back(n, QDir(m_folder).filePath(name));
        }
        return found;
    }

    void open(const Shared::Opening &o)
    {
        m_opening = o;
        if (!QDir().mkpath(m_folder)) {
            giveUp(cantCreate(m_folder, QStringLiteral("폴더를 만들 수 없습니다")));
            return;
        }
        // The newest record of this meeting is the one a restarted console goes on in;
        // a record that cannot be read may have been it, so it is reported when no
        // other is found.
        QString matched, unreadable, unreadableWhy;
        for (const auto &[n, path] : existing(o)) {
            MeetingRecordFile probe(path);
            MeetingRecordFile::Identity identity;
            const auto read = probe.openForReading() ? probe.readIdentity(identity) : MeetingRecordFile::Read::Failed;
            if (read == MeetingRecordFile::Read::Record && identity.sameMeeting(identityOf(o)))
                matched = path;
            else if (read == MeetingRecordFile::Read::Failed && unreadable.isEmpty()) {
                unreadable = path;
                unreadableWhy = probe.failure();
            }
        }

        MeetingHistoryBuilder history;
        QString failure, follows;
        if (!matched.isEmpty()) {
            auto file = std::make_unique<MeetingRecordFile>(matched);
            const bool writable = file->openForWriting();
            bool read = writable && readChain(*file, history);
            if (read) {
                const qint64 tOpen = continuedAt(history.history, o);
                m_tBase = tOpen - o.s;
                std::vector<MeetingStoreRow> rows = sessionRows(Kind::SessionOpened, &history.history, tOpen);
                if (file->write(rows, m_tBase)) {
                    addToHistory(history, rows);
                    m_file = std::move(file);
                    announce(history);
                    return;
                }
            }
            failure = cantOpen(matched, file->failure());
            file->closeLeavingLog();
            file.reset();
            if (!read) {
                // Held by another program, or damaged past its first pages: what can
                // still be read of it goes on in the fresh record.
                history = MeetingHistoryBuilder();
                MeetingRecordFile reader(matched);
                read = reader.openForReading() && readChain(reader, history);
                if (!read) history = MeetingHistoryBuilder();
            }
            if (read) follows = matched;
        } else if (!unreadable.isEmpty()) {
            failure = cantOpen(unreadable, unreadableWhy);
        }
        fresh(failure, follows, history);
    }

    MeetingRecordFile::Identity identityOf(const Shared::Opening &o) const
    {
        return {o.confId, o.bridgeStart, o.day, QString(), o.wallMs};
    }

    // The record and those it continues, oldest first; false when the record itself
    // cannot be read.
    static bool readChain(MeetingRecordFile &file, MeetingHistoryBuilder &into)
    {
        MeetingRecordFile::Identity identity;
        if (file.readIdentity(identity) != MeetingRecordFile::Read::Record) return false;
        MeetingRecordFile::readEarlier(file.path(), identity, into);
        if (!file.readInto(into)) return false;
        into.history.files.append(QFileInfo(file.path()).fileName());
        into.history.confId = identity.confId;
        into.history.bridgeStart = identity.bridgeStart;
        into.history.day = identity.day;
        into.history.createdWallMs = identity.createdWallMs;
        return true;
    }

    // The record's clock goes on from its last moment by the wall time since, and at
    // least a millisecond: it never runs backwards, whatever the wall clock did while
    // no console ran.
    static qint64 continuedAt(const MeetingHistory &h, const Shared::Opening &o)
    {
        return h.lastMoment.t + std::max<qint64>(1, o.wallMs - h.lastMoment.wallMs);
    }

    // The session's first rows: its opening and, after an earlier one, the gap since.
    std::vector<MeetingStoreRow> sessionRows(Kind kind, const MeetingHistory *before, qint64 tOpen) const
    {
        std::vector<MeetingStoreRow> rows;
        const qint64 sOpen = tOpen - m_tBase;
        if (before) {
            const quint8 reason = quint8(before->closedCleanly ? GapReason::Restart : GapReason::Crash);
            rows.push_back(MeetingStoreRow::of(Kind::GapOpened, before->lastMoment.t - m_tBase,
                                               before->lastMoment.wallMs, reason));
            rows.push_back(MeetingStoreRow::of(Kind::GapClosed, sOpen, m_opening.wallMs, reason));
        }
        rows.push_back(MeetingStoreRow::of(kind, sOpen, m_opening.wallMs));
        return rows;
    }

    void addToHistory(MeetingHistoryBuilder &b, const std::vector<MeetingStoreRow> &rows) const
    {
        for (const MeetingStoreRow &r : rows) {
            const StoredTime at{r.s + m_tBase, r.wallMs};
            if (r.kind == Kind::GapOpened || r.kind == Kind::GapClosed)
                b.gap(at, GapReason(r.flag), r.kind == Kind::GapOpened);
            else
                b.session(at, r.kind);
        }
    }

    void announce(const MeetingHistoryBuilder &history)
    {
        auto restored = history.history.sessions > 1 || history.history.files.size() > 1
                            ? std::make_shared<const MeetingHistory>(history.history)
                            : nullptr;
        post([path = m_file->path(), restored](MeetingStore *store) {
            store->m_file = path;
            emit store->opened(path, restored);
        });
    }

    // A fresh record beside the others: after one that failed (failure says how; it
    // is reported with where the meeting now goes), or for a meeting new today.
    // follows: the record it continues, whose history is already in history.
    void fresh(const QString &failure, const QString &follows, MeetingHistoryBuilder &history)
    {
        QString why;
        const QString path = m_freshLeft-- > 0 ? claimFresh(why) : QString();
        if (path.isEmpty()) {
            giveUp(failure.isEmpty() ? why : failure);
            return;
        }
        auto file = std::make_unique<MeetingRecordFile>(path);
        MeetingRecordFile::Identity identity = identityOf(m_opening);
        const bool continues = !follows.isEmpty();
        identity.follows = continues ? QFileInfo(follows).fileName() : QString();
        const qint64 tOpen = continues ? continuedAt(history.history, m_opening) : 0;
        m_tBase = tOpen - m_opening.s;
        std::vector<MeetingStoreRow> rows =
            sessionRows(Kind::SessionOpened, continues ? &history.history : nullptr, tOpen);
        if (!file->create(identity) || !file->write(rows, m_tBase)) {
            giveUp(failure.isEmpty() ? cantCreate(path, file->failure()) : failure);
            return;
        }
        if (continues) {
            addToHistory(history, rows);
            history.history.files.append(QFileInfo(path).fileName());
        } else {
            history = MeetingHistoryBuilder();
        }
        m_file = std::move(file);
        if (!failure.isEmpty()) report(failure + goingOnIn(path));
        announce(history);
    }

    // The lowest number free of every file SQLite may keep beside a record, made here
    // as an empty file only if no file of that name exists: a console starting at
    // the same moment takes the next number. "" when none can be made (why says so).
    QString claimFresh(QString &why) const
    {
        for (int n = 1; n <= kMaxNumber; ++n) {
            const QString path =
                QDir(m_folder).filePath(MeetingRecordFile::fileName(m_opening.confId, m_opening.day, n));
            const QStringList files = MeetingRecordFile::filesOf(path);
            if (std::any_of(files.begin(), files.end(), [](const QString &f) { return QFileInfo::exists(f); }))
                continue;
            QFile claim(path);
            if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
            if (QFileInfo::exists(path)) continue;
            why = cantCreate(path, claim.error() == QFileDevice::PermissionsError
                                       ? QStringLiteral("이 폴더에 쓸 권한이 없습니다")
                                       : claim.errorString());
            return QString();
        }
        why = cantCreate(m_folder, QStringLiteral("이 회의의 기록 파일이 너무 많습니다"));
        return QString();
    }

    // --- writing --------------------------------------------------------------------

    void write(std::vector<MeetingStoreRow> &rows)
    {
        if (rows.empty() || !m_file) return;
        if (m_file->write(rows, m_tBase)) {
            post([](MeetingStore *store) { emit store->flushed(); });
            return;
        }
        // The batch goes to a fresh record that continues this one; this one keeps
        // every batch committed before.
        const QString failure = cantWrite(m_file->path(), m_file->failure());
        const QString follows = m_file->path();
        m_file->closeLeavingLog();
        m_file.reset();
        post([](MeetingStore *store) { store->m_file.clear(); });
        QString why;
        const QString path = m_freshLeft-- > 0 ? claimFresh(why) : QString();
        if (path.isEmpty()) {
            giveUp(failure);
            return;
        }
        auto file = std::make_unique<MeetingRecordFile>(path);
        MeetingRecordFile::Identity identity = identityOf(m_opening);
        identity.follows = QFileInfo(follows).fileName();
        rows.insert(rows.begin(), MeetingStoreRow::of(Kind::SessionContinued, rows.front().s, rows.front().wallMs));
        if (!file->create(identity) || !file->write(rows, m_tBase)) {
            giveUp(failure);
            return;
        }
        m_file = std::move(file);
        report(failure + goingOnIn(path));
        post([path](MeetingStore *store) {
            store->m_file = path;
            emit store->flushed();
        });
    }

    void giveUp(const QString &failure)
    {
        m_file.reset();
        m_shared->dead = true;
        report(failure + notRecorded());
        post([](MeetingStore *store) { store->m_file.clear(); });
    }

    void report(const QString &message)
    {
        post([message](MeetingStore *store) { emit store->failed(message); });
    }

    template <typename F> void post(F &&f)
    {
        MeetingStore *store = m_store;
        QMetaObject::invokeMethod(store, [store, f = std::forward<F>(f)] { f(store); }, Qt::QueuedConnection);
    }

    // Files of one conference and day, and fresh records one store may start after
    // failures, are bounded: a disk that keeps failing must not fill the folder.
    static constexpr int kMaxNumber = 999;
    int m_freshLeft = 3;
    // Commits at most this often: a transaction costs a few pages of the log however
    // few rows it holds, and a console that dies loses at most this much more.
    static constexpr int kCommitGapMs = 100;

    MeetingStore *m_store;
    QString m_folder;
    std::shared_ptr<Shared> m_shared;
    Shared::Opening m_opening;
    std::unique_ptr<MeetingRecordFile> m_file;
    qint64 m_tBase = 0; // t = s + m_tBase
};

// A drain slice's worth of events, room for which is made once a batch.
constexpr size_t kBatchRows = 64;

// --- the window's thread --------------------------------------------------------------

MeetingStore::Clocks MeetingStore::Clocks::system()
{
    return {[] { return QDateTime::currentMSecsSinceEpoch(); },
            [] {
                return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
            }};
}

MeetingStore::MeetingStore(const QString &folder, QObject *parent) : MeetingStore(folder, Clocks::system(), parent)
{
}

MeetingStore::MeetingStore(const QString &folder, Clocks clocks, QObject *parent)
    : QObject(parent), m_folder(folder), m_clocks(std::move(clocks)), m_shared(std::make_shared<Shared>())
{
    m_monoAnchor = m_clocks.monoMs();
    m_wallAnchor = m_clocks.wallMs();
    m_sOffset = m_sAnchor - m_wallAnchor;
    m_flushTimer.setInterval(kFlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &MeetingStore::flush);
    m_aliveTimer.setInterval(kAliveMs);
    connect(&m_aliveTimer, &QTimer::timeout, this, &MeetingStore::alive);
}

MeetingStore::~MeetingStore()
{
    close();
}

QString MeetingStore::fileName(const QString &confId, const QDate &day, int number)
{
    return MeetingRecordFile::fileName(confId, day, number);
}

void MeetingStore::open(const QString &confId, const QString &bridgeStart, const QDate &day)
{
    if (m_opened || m_closed) return;
    m_opened = true;
    checkClock();
    const qint64 wall = m_clocks.wallMs();
    Shared::Command command;
    command.open = true;
    command.opening = {confId, bridgeStart, day, sessionMs(wall), wall};
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->inbox.push_back(std::move(command));
        ++m_shared->sent;
    }
    auto writer = std::make_shared<Writer>(this, m_folder, m_shared);
    QThread *thread = QThread::create([writer] { writer->run(); });
    thread->setObjectName(QStringLiteral("meeting-store"));
    m_thread.reset(thread);
    thread->start();
    m_shared->wake.notify_one();
    flush();
    m_flushTimer.start();
    m_aliveTimer.start();
}

void MeetingStore::checkClock()
{
    const qint64 mono = m_clocks.monoMs();
    const qint64 wall = m_clocks.wallMs();
    const qint64 elapsed = mono - m_monoAnchor;
    const qint64 expected = m_wallAnchor + elapsed;
    const qint64 s = m_sAnchor + elapsed;
    if (std::abs(wall - expected) > kClockJumpMs && !m_closed && !m_shared->dead) {
        MeetingStoreRow &jump = m_pending.emplace_back(MeetingStoreRow::of(Kind::ClockJump, s, wall));
        jump.wall2Ms = expected;
    }
    // Anchored again at every reading: a clock slewed slowly follows the wall clock.
    m_monoAnchor = mono;
    m_wallAnchor = wall;
    m_sAnchor = s;
    m_sOffset = s - wall;
}

MeetingStoreRow &MeetingStore::push(quint8 kind, qint64 wallMs)
{
    // The first event of a batch reads the clocks: the recorder's wall readings of the
    // slice that follows are mapped to the record's clock as they are now.
    if (m_pending.empty()) checkClock();
    MeetingStoreRow &r = m_pending.emplace_back();
    r.kind = Kind(kind);
    r.s = sessionMs(wallMs);
    r.wallMs = wallMs;
    return r;
}

// Events after close() or with no record left to write are not queued at all.
#define MEETING_STORE_TAKES_EVENTS()                                                                              \
    if (m_closed || m_shared->dead.load(std::memory_order_relaxed)) return

void MeetingStore::presenceOpened(QStringView partyId, QStringView name, int role, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    MeetingStoreRow &r = push(quint8(Kind::PresenceOpened), wallMs);
    r.a = partyId.toString();
    r.b = name.toString();
    r.number = role;
}

void MeetingStore::presenceClosed(QStringView partyId, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::PresenceClosed), wallMs).a = partyId.toString();
}

void MeetingStore::everyoneLeft(qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::EveryoneLeft), wallMs);
}

void MeetingStore::talkOpened(QStringView partyId, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::TalkOpened), wallMs).a = partyId.toString();
}

void MeetingStore::talkClosed(QStringView partyId, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::TalkClosed), wallMs).a = partyId.toString();
}

void MeetingStore::talkAllClosed(qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::TalkAllClosed), wallMs);
}

void MeetingStore::queueEvent(QuestionQueueEvent event, const QueuedQuestioner &who, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    MeetingStoreRow &r = push(quint8(Kind::Queue), wallMs);
    r.flag = quint8(event);
    r.a = who.partyId;
    r.b = who.name;
    r.c = who.company;
}

void MeetingStore::floorGiven(const QueuedQuestioner &who, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    MeetingStoreRow &r = push(quint8(Kind::Floor), wallMs);
    r.a = who.partyId;
    r.b = who.name;
    r.c = who.company;
}

void MeetingStore::voteRound(int round, const QString &question, const std::vector<VoteAnswer> &answers,
                             bool startSeen, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    MeetingStoreRow &r = push(quint8(Kind::VoteRound), wallMs);
    r.number = round;
    r.a = question;
    r.b = answersJson(answers); // a few answers a round, a few rounds a meeting
    r.flag = startSeen ? 1 : 0;
}

void MeetingStore::voteEnded(int round, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::VoteEnded), wallMs).number = round;
}

void MeetingStore::voteCounts(int round, bool final, int notVoted, const std::vector<VoteAnswer> &counts,
                              qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    MeetingStoreRow &r = push(quint8(Kind::VoteCounts), wallMs);
    r.number = round;
    r.flag = final ? 1 : 0;
    r.number2 = notVoted;
    r.b = answersJson(counts);
}

void MeetingStore::presenceSample(int present, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    if (present == m_lastSample) return;
    m_lastSample = present;
    push(quint8(Kind::Sample), wallMs).number = present;
}

void MeetingStore::gapOpened(GapReason reason, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::GapOpened), wallMs).flag = quint8(reason);
}

void MeetingStore::gapClosed(GapReason reason, qint64 wallMs)
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::GapClosed), wallMs).flag = quint8(reason);
}

void MeetingStore::alive()
{
    MEETING_STORE_TAKES_EVENTS();
    push(quint8(Kind::Alive), m_clocks.wallMs());
}

#undef MEETING_STORE_TAKES_EVENTS

void MeetingStore::flush()
{
    if (!m_opened || m_pending.empty()) return;
    if (m_shared->dead.load(std::memory_order_relaxed)) {
        m_pending.clear();
        return;
    }
    Shared::Command command;
    command.rows = std::move(m_pending);
    m_pending = {};
    m_pending.reserve(kBatchRows);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->inbox.push_back(std::move(command));
        ++m_shared->sent;
    }
    m_shared->wake.notify_one();
}

void MeetingStore::waitFlushed()
{
    flush();
    if (m_thread) {
        std::unique_lock lock(m_shared->mutex);
        m_shared->urgent = true;
        m_shared->wake.notify_one();
        m_shared->done.wait(lock, [&] { return m_shared->finished >= m_shared->sent; });
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MeetingStore::close()
{
    if (m_closed) return;
    if (m_opened) {
        alive();
        if (!m_shared->dead) push(quint8(Kind::SessionClosed), m_clocks.wallMs());
        flush();
    }
    m_closed = true;
    m_flushTimer.stop();
    m_aliveTimer.stop();
    stopThread();
    m_pending.clear();
}

void MeetingStore::stopThread()
{
    if (!m_thread) return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_one();
    m_thread->wait();
    m_thread.reset();
    // What the thread posted last (a failure, the last batch) still reaches the
    // window while the store exists.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
