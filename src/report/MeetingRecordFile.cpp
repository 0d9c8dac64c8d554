/*
 * Stores a meeting's events as appended rows in an SQLite database and turns such rows back into a
 * MeetingHistory. Writing starts with create or openForWriting and goes on with write, which puts
 * each batch into one transaction through statements prepared once per connection. Reading goes
 * openForReading, readIdentity, readInto; the last replays table after table into a
 * MeetingHistoryBuilder, which pairs openings with closings. MeetingHistory::load drives that
 * path, first for the earlier records a record follows, then for the record itself. A failed call
 * leaves its reason for the operator in m_failure.
 */
#include "MeetingRecordFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <atomic>

namespace {

// Connection names are global to the process; each object needs its own.
std::atomic<quint64> g_connections{0};

// The event tables keep their implicit rowid, because readInto sorts by it to get the order of
// writing. Their first two columns are both clock readings, which readInto also counts on.
// Presence and talk allow a NULL party: such a row speaks for everyone at once.
const char *const kSchema[] = {
    "CREATE TABLE record(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE sessions(t INTEGER NOT NULL, wall INTEGER NOT NULL, event TEXT NOT NULL)",
    "CREATE TABLE alive(t INTEGER NOT NULL, wall INTEGER NOT NULL)",
    "CREATE TABLE presence(t INTEGER NOT NULL, wall INTEGER NOT NULL, party TEXT, opened INTEGER NOT NULL,"
    " name TEXT, role INTEGER)",
    "CREATE TABLE talk(t INTEGER NOT NULL, wall INTEGER NOT NULL, party TEXT, opened INTEGER NOT NULL)",
    "CREATE TABLE queue(t INTEGER NOT NULL, wall INTEGER NOT NULL, event TEXT NOT NULL, party TEXT NOT NULL,"
    " name TEXT NOT NULL, company TEXT NOT NULL)",
    "CREATE TABLE floors(t INTEGER NOT NULL, wall INTEGER NOT NULL, party TEXT NOT NULL, name TEXT NOT NULL,"
    " company TEXT NOT NULL)",
    "CREATE TABLE vote_rounds(t INTEGER NOT NULL, wall INTEGER NOT NULL, round INTEGER NOT NULL,"
    " question TEXT NOT NULL, answers TEXT NOT NULL, start_seen INTEGER NOT NULL)",
    "CREATE TABLE vote_ends(t INTEGER NOT NULL, wall INTEGER NOT NULL, round INTEGER NOT NULL)",
    "CREATE TABLE vote_counts(t INTEGER NOT NULL, wall INTEGER NOT NULL, round INTEGER NOT NULL,"
    " final INTEGER NOT NULL, not_voted INTEGER NOT NULL, counts TEXT NOT NULL)",
    "CREATE TABLE presence_samples(t INTEGER NOT NULL, wall INTEGER NOT NULL, present INTEGER NOT NULL)",
    "CREATE TABLE gaps(t INTEGER NOT NULL, wall INTEGER NOT NULL, opened INTEGER NOT NULL, reason TEXT NOT NULL)",
    "CREATE TABLE clock_jumps(t INTEGER NOT NULL, wall_expected INTEGER NOT NULL, wall INTEGER NOT NULL)",
};

// The texts kept in the file for the small enumerations: a person reading the file
// with any SQLite tool sees what happened without this program's numbering.
const char *const kQueueEvents[] = {"queued", "floor", "removed", "waiting_at_end"};
// As in kQueueEvents, a text's position is its enumerator's number: write indexes the list by the
// row's flag and readInto casts the position back. Reordering either list, or its enum, would
// change what existing rows mean.
const char *const kGapReasons[] = {"outage", "restart", "crash"};

// Called by write for the three session kinds alone, so the default stands for SessionClosed.
QString sessionEvent(MeetingStoreRow::Kind kind)
{
    switch (kind) {
    case MeetingStoreRow::Kind::SessionOpened: return QStringLiteral("opened");
    case MeetingStoreRow::Kind::SessionContinued: return QStringLiteral("continued");
    default: return QStringLiteral("closed");
    }
}

// An empty text as an empty text: a null QString would be bound as NULL.
QVariant text(const QString &s)
{
    // A NULL would be refused by the NOT NULL columns, and as a party in presence or talk it would
    // read back as everyone having left or stopped talking.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Gives the position of text in names, compared with regard to case, or -1 when it is not there;
// readInto skips queue and gap rows that give -1. "removed" in kQueueEvents gives 2, which is
// QuestionQueueEvent::Removed.
template <size_t N> int indexOf(const char *const (&names)[N], const QString &text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == QLatin1String(names[i])) return int(i);
    return -1;
}

// Reads both the answers of a round and the tallies of a count, which share one JSON form: an
// array of objects with slot, text, count and share. A key that is absent becomes 0 or an empty
// text, and a text that does not parse as an array gives no answers instead of failing the read.
std::vector<VoteAnswer> answersOf(const QString &json)
{
    std::vector<VoteAnswer> answers;
    const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
    answers.reserve(size_t(array.size()));
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        // The values go in by position, so their order must match VoteAnswer's. Share is fetched
        // as a double, which holds whole numbers exactly up to 2^53.
        answers.push_back({o.value(QLatin1String("slot")).toInt(), o.value(QLatin1String("text")).toString(),
                           o.value(QLatin1String("count")).toInt(),
                           qint64(o.value(QLatin1String("share")).toDouble())});
    }
    return answers;
}

// What SQLite's result code means to an operator; SQLite's own text (English) only
// when none of these fits.
QString reasonOf(const QSqlError &error)
{
    bool isNumber = false;
    // SQLite's extended codes keep the primary code in their low byte, so the mask lets one case
    // cover a whole family: 266, a failed read, becomes 10, SQLITE_IOERR.
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xFF;
    if (isNumber) {
        switch (code) {
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            return QStringLiteral("파일이 손상되었거나 회의 기록 파일이 아닙니다");
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return QStringLiteral("다른 프로그램이 이 파일을 쓰고 있습니다");
        case 13: // SQLITE_FULL
            return QStringLiteral("디스크 공간이 부족합니다");
        case 3:  // SQLITE_PERM
        case 8:  // SQLITE_READONLY
        case 23: // SQLITE_AUTH
            return QStringLiteral("이 파일에 쓸 권한이 없습니다");
        case 14: // SQLITE_CANTOPEN
            return QStringLiteral("파일을 열거나 만들 수 없습니다");
        case 10: // SQLITE_IOERR
            return QStringLiteral("디스크에 읽거나 쓰지 못했습니다");
        default: break;
        }
    }
    // Falls back from the database's text to Qt's combined text and then to a fixed one, so the
    // operator never gets an empty reason.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("알 수 없는 오류") : text;
}

} // namespace

// --- the history, paired as read ------------------------------------------------------

void MeetingHistoryBuilder::saw(StoredTime at)
{
    // Tables are replayed one after another, so moments jump back at each new table and the
    // furthest one has to be kept, not the last one seen. After sessions up to t 9000, a heartbeat
    // at 1000 changes nothing. On equal t the later call wins.
    if (!m_sawAny || at.t >= history.lastMoment.t) history.lastMoment = at;
    m_sawAny = true;
}

// Pairs the openings and closings of one participant, whose id is folded so that "Ab1" and "aB1"
// meet in the same stretch. The map holds places in history.presence, not pointers: the vector
// moves its elements as it grows, and readEarlier copies the whole builder. A closing without an
// open stretch adds nothing.
void MeetingHistoryBuilder::presence(StoredTime at, const QString &party, bool opened, const QString &name, int role)
{
    saw(at);
    const QString key = party.toCaseFolded();
    const auto open = m_openPresence.constFind(key);
    if (opened) {
        // Opened again while open (a console that restarted and saw the participant
        // present again): the stretch goes on.
        if (open != m_openPresence.cend()) return;
        // Taken before the push, the size is the place the new stretch will get: with 3 stretches
        // held, the key maps to 3.
        m_openPresence.insert(key, qsizetype(history.presence.size()));
        history.presence.push_back({party, name, role, at, {}, true});
    } else if (open != m_openPresence.cend()) {
        StoredStretch &s = history.presence[size_t(*open)];
        s.closed = at;
        s.open = false;
        m_openPresence.erase(open);
    }
}

// Ends each open stretch at the same moment. Clearing the map afterwards makes a participant's
// next opening start a new stretch instead of being taken for a repeat.
void MeetingHistoryBuilder::everyoneLeft(StoredTime at)
{
    saw(at);
    // as_const keeps the loop from detaching the implicitly shared container, which would copy it
    // for nothing.
    for (qsizetype i : std::as_const(m_openPresence)) {
        history.presence[size_t(i)].closed = at;
        history.presence[size_t(i)].open = false;
    }
    m_openPresence.clear();
}

// Works as presence does, but on a map of its own: a participant's leaving does not end the talk
// stretch, which waits for its own closing. Name and role stay empty because the talk table does
// not hold them.
void MeetingHistoryBuilder::talk(StoredTime at, const QString &party, bool opened)
{
    saw(at);
    const QString key = party.toCaseFolded();
    const auto open = m_openTalk.constFind(key);
    if (opened) {
        if (open != m_openTalk.cend()) return;
        m_openTalk.insert(key, qsizetype(history.talk.size()));
        history.talk.push_back({party, {}, 0, at, {}, true});
    } else if (open != m_openTalk.cend()) {
        StoredStretch &s = history.talk[size_t(*open)];
        s.closed = at;
        s.open = false;
        m_openTalk.erase(open);
    }
}

// The counterpart of everyoneLeft for talk stretches, reached by a talk row whose party is NULL.
void MeetingHistoryBuilder::talkAllClosed(StoredTime at)
{
    saw(at);
    for (qsizetype i : std::as_const(m_openTalk)) {
        history.talk[size_t(i)].closed = at;
        history.talk[size_t(i)].open = false;
    }
    m_openTalk.clear();
}

// Queue events are kept as single moments; nothing here pairs a Queued with the FloorGiven or
// Removed that may follow.
void MeetingHistoryBuilder::queue(StoredTime at, QuestionQueueEvent event, const QString &party,
                                  const QString &name, const QString &company)
{
    saw(at);
    history.queue.push_back({at, event, party, name, company});
}

// At most one floor is open, so each call first ends the one before it, and an empty party means
// nobody has the floor now. Calls with A at 1000, B at 5000 and an empty party at 9000 give A from
// 1000 to 5000 and B from 5000 to 9000. Giving it to the same party again also starts a new entry.
void MeetingHistoryBuilder::floor(StoredTime at, const QString &party, const QString &name, const QString &company)
{
    saw(at);
    if (m_openFloor >= 0) {
        history.floors[size_t(m_openFloor)].ended = at;
        history.floors[size_t(m_openFloor)].open = false;
        m_openFloor = -1;
    }
    if (party.isEmpty()) return;
    m_openFloor = qsizetype(history.floors.size());
    history.floors.push_back({party, name, company, at, {}, true});
}

// Finds the round by the caller's number or adds one with this moment as its seen, so an end or a
// count can arrive for a round without a row of its own. The reference is good only until the next
// round is added, since the vector may then move its elements.
StoredVoteRound &MeetingHistoryBuilder::round(StoredTime at, int number)
{
    const auto found = m_rounds.constFind(number);
    if (found != m_rounds.cend()) return history.votes[size_t(*found)];
    m_rounds.insert(number, qsizetype(history.votes.size()));
    StoredVoteRound r;
    r.round = number;
    r.seen = at;
    history.votes.push_back(std::move(r));
    return history.votes.back();
}

void MeetingHistoryBuilder::voteRound(StoredTime at, int number, const QString &question,
                                      std::vector<VoteAnswer> answers, bool startSeen)
{
    saw(at);
    // Has to be asked before round(), which adds an unknown number and would make each round look
    // known.
    const bool known = m_rounds.contains(number);
    StoredVoteRound &r = round(at, number);
    // Written again (after a restart, or a round first known by its counts): the
    // latest question and answers, the earliest moment and whether its start was seen.
    r.question = question;
    r.answers = std::move(answers);
    // A known round changes its moment only when its start turns out to have been seen. First
    // written at 1000 with startSeen false and again at 5000 with true, it gets seen 5000; a third
    // row at 8000 updates the question and answers alone.
    if (!known || (startSeen && !r.startSeen)) {
        if (!known || startSeen) r.seen = at;
        r.startSeen = startSeen;
    }
}

// The first end stands; a repeated one moves lastMoment at most. For an unknown number round()
// adds a round that is seen and ended at the same moment.
void MeetingHistoryBuilder::voteEnded(StoredTime at, int number)
{
    saw(at);
    StoredVoteRound &r = round(at, number);
    if (!r.open) return;
    r.ended = at;
    r.open = false;
}

// Counts pile up in the order given, interim and final alike, and are still taken after the round
// has ended.
void MeetingHistoryBuilder::voteCounts(StoredTime at, int number, bool final, int notVoted,
                                       std::vector<VoteAnswer> counts)
{
    saw(at);
    round(at, number).counts.push_back({at, final, notVoted, std::move(counts)});
}

void MeetingHistoryBuilder::sample(StoredTime at, int present)
{
    saw(at);
    history.samples.push_back({at, present});
}

// Keeps one open place per reason, so an outage and a restart may overlap while a second opening
// for the same reason is dropped. A closing without an open gap of its reason is ignored too.
void MeetingHistoryBuilder::gap(StoredTime at, GapReason reason, bool opened)
{
    saw(at);
    // Refers into m_openGap, not into history.gaps, so it stays valid across the push_back below.
    qsizetype &open = m_openGap[int(reason)];
    if (opened) {
        if (open >= 0) return;
        open = qsizetype(history.gaps.size());
        history.gaps.push_back({reason, at, {}, true});
    } else if (open >= 0) {
        history.gaps[size_t(open)].end = at;
        history.gaps[size_t(open)].open = false;
        open = -1;
    }
}

void MeetingHistoryBuilder::clockJump(qint64 t, qint64 expectedWallMs, qint64 wallMs)
{
    history.clockJumps.push_back({t, expectedWallMs, wallMs});
}

void MeetingHistoryBuilder::alive(StoredTime at)
{
    saw(at);
    // The heartbeat with the highest t counts, and of two with equal t the one read later.
    if (at.t >= history.lastAlive.t) history.lastAlive = at;
}

// Relies on the rows coming in written order, as the last one decides closedCleanly. Opened,
// closed, opened gives 2 sessions and closedCleanly false. A continued session clears the mark
// without raising the count.
void MeetingHistoryBuilder::session(StoredTime at, MeetingStoreRow::Kind kind)
{
    saw(at);
    if (kind == MeetingStoreRow::Kind::SessionOpened) {
        ++history.sessions;
        history.closedCleanly = false;
    } else if (kind == MeetingStoreRow::Kind::SessionClosed) {
        history.closedCleanly = true;
    } else {
        history.closedCleanly = false;
    }
}

// --- the file -------------------------------------------------------------------------

struct MeetingRecordFile::Statements
{
    // Each query is bound to the connection it is made with, so this is built after the database
    // is open and must be reset before the connection is closed or removed.
    explicit Statements(const QSqlDatabase &db)
        : begin(db), commit(db), session(db), alive(db), presence(db), talk(db), queue(db), floors(db),
          voteRound(db), voteEnd(db), voteCounts(db), sample(db), gap(db), clockJump(db)
    {
    }
    QSqlQuery begin, commit, session, alive, presence, talk, queue, floors, voteRound, voteEnd, voteCounts,
        sample, gap, clockJump;
};

// Only picks the connection's name; nothing touches the disk until one of the open calls. The
// atomic increment gives objects made on different threads different names.
MeetingRecordFile::MeetingRecordFile(const QString &path)
    : m_path(path), m_connection(QStringLiteral("meeting-record-%1").arg(++g_connections))
{
}

MeetingRecordFile::~MeetingRecordFile()
{
    // Every handle on the connection goes before the connection itself.
    m_statements.reset();
    if (m_db.isValid()) m_db.close();
    // m_db is itself a handle on the connection, and Qt warns that a connection is still in use if
    // it is removed while such a handle lives.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

// Always returns false, so a caller can record the reason and leave in one statement.
bool MeetingRecordFile::fail(const QSqlError &error)
{
    m_failure = reasonOf(error);
    return false;
}

// For one-off statements without results. The query ends with the call and leaves no statement
// active on the connection.
bool MeetingRecordFile::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql)) return fail(q.lastError());
    return true;
}

bool MeetingRecordFile::open(const QString &databaseName, const QString &options)
{
    m_failure.clear();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!m_db.isValid()) {
        m_failure = QStringLiteral("SQLite 드라이버를 찾을 수 없습니다");
        return false;
    }
    m_db.setDatabaseName(databaseName);
    // With the timeout SQLite waits up to kBusyTimeoutMs for another connection's lock before it
    // reports the busy error that reasonOf puts into words.
    m_db.setConnectOptions(options + QStringLiteral(";QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!m_db.open()) return fail(m_db.lastError());
    return true;
}

bool MeetingRecordFile::openForReading()
{
    // A record with no log beside it holds everything in the file itself, and is read
    // as an unchanging file: SQLite then makes no log or index file beside it. One
    // with a log (being written, or its console ended without closing it) is read
    // through the log, which is already there.
    const bool logBeside = QFileInfo::exists(m_path + QStringLiteral("-wal"));
    // The path becomes part of a URI, so it must be fully encoded: an unescaped # or ? in a
    // folder's name would end the path there. "a#1.sqlite" goes in as "a%231.sqlite".
    const QString uri = QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) +
                        (logBeside ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=ro&immutable=1"));
    // Without QSQLITE_OPEN_URI SQLite may take the whole URI for a plain name, and mode and
    // immutable would have no effect.
    return open(uri, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
}

bool MeetingRecordFile::openForWriting()
{
    if (!open(m_path, QString())) return false;
    // The log keeps a commit to one append and lets readers in while the console
    // writes; NORMAL syncs at checkpoints only: a console that dies keeps every
    // commit, a machine that loses power may lose the last few.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return fail(q.lastError());
    if (!q.next() || q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        m_failure = QStringLiteral("기록 방식을 바꿀 수 없습니다");
        return false;
    }
    return exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

// Puts the header numbers, the tables and the identity into one transaction, so a failure on the
// way leaves none of them behind. The CREATE statements have no IF NOT EXISTS: a database that
// already holds these tables makes the call fail and keeps its content.
bool MeetingRecordFile::create(const Identity &identity)
{
    if (!openForWriting()) return false;
    // IMMEDIATE takes the write lock at once, so a second writer shows up here, before any change,
    // and not in the middle of the schema.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"))) return false;
    QSqlQuery q(m_db);
    auto step = [&](const QString &sql) {
        if (q.exec(sql)) return true;
        return rollback(q.lastError());
    };
    if (!step(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId))) return false;
    if (!step(QStringLiteral("PRAGMA user_version=%1").arg(kFormat))) return false;
    for (const char *sql : kSchema)
        if (!step(QLatin1String(sql))) return false;
    if (!q.prepare(QStringLiteral("INSERT INTO record(key, value) VALUES (?, ?)"))) return rollback(q.lastError());
    // These keys are the ones readIdentity looks up. The follows value names the record this one
    // continues, within the same folder, and is empty when there is none.
    const std::pair<const char *, QString> values[] = {
        {"conference", identity.confId},
        {"bridge_start", identity.bridgeStart},
        {"meeting_day", identity.day.toString(Qt::ISODate)},
        {"created_wall", QString::number(identity.createdWallMs)},
        {"follows", identity.follows},
    };
    for (const auto &[key, value] : values) {
        q.bindValue(0, QString::fromLatin1(key));
        q.bindValue(1, text(value));
        if (!q.exec()) return rollback(q.lastError());
    }
    // Resets the INSERT so that it is not still active when COMMIT runs.
    q.finish();
    QSqlQuery commit(m_db);
    if (!commit.exec(QStringLiteral("COMMIT"))) return rollback(commit.lastError());
    return true;
}

// Records the first error before the ROLLBACK runs, whose own outcome is dropped; otherwise the
// operator could be told about the rollback and not about its cause.
bool MeetingRecordFile::rollback(const QSqlError &error)
{
    fail(error);
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK")); // fails harmlessly when SQLite already rolled back
    return false;
}

// Tells a database that cannot be read (Failed, with a reason) from one that reads well but is no
// record of this format (Foreign, without one). The header numbers are checked before the record
// table is queried, since another program's database may have no such table and would then give an
// error instead of Foreign.
MeetingRecordFile::Read MeetingRecordFile::readIdentity(Identity &identity)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) {
        fail(q.lastError());
        return Read::Failed;
    }
    if (q.value(0).toInt() != kApplicationId) return Read::Foreign;
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        fail(q.lastError());
        return Read::Failed;
    }
    // Any other format number is turned away, higher or lower, because readInto knows one set of
    // columns.
    if (q.value(0).toInt() != kFormat) return Read::Foreign;
    if (!q.exec(QStringLiteral("SELECT key, value FROM record"))) {
        fail(q.lastError());
        return Read::Failed;
    }
    QHash<QString, QString> values;
    while (q.next())
        values.insert(q.value(0).toString(), q.value(1).toString());
    // next() returns false both at the end and on an error, so only lastError tells a full read
    // from a broken one.
    if (q.lastError().isValid()) {
        fail(q.lastError());
        return Read::Failed;
    }
    // The conference is the one key that must be there. Others that are absent give an empty text,
    // an invalid day or 0.
    if (!values.contains(QStringLiteral("conference"))) return Read::Foreign;
    identity.confId = values.value(QStringLiteral("conference"));
    identity.bridgeStart = values.value(QStringLiteral("bridge_start"));
    identity.day = QDate::fromString(values.value(QStringLiteral("meeting_day")), Qt::ISODate);
    identity.follows = values.value(QStringLiteral("follows"));
    identity.createdWallMs = values.value(QStringLiteral("created_wall")).toLongLong();
    return Read::Record;
}

// Replays one table after another instead of merging them by time, which is enough because the
// builder pairs events within one kind. vote_rounds must come before vote_ends and vote_counts, so
// that a round takes its first moment from its own row. The chain stops at the first table that
// fails, and what was replayed until then stays in the builder.
bool MeetingRecordFile::readInto(MeetingHistoryBuilder &into)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Each table in the order written; a read that stops part-way (a damaged page)
    // fails the whole record rather than passing off part of it as all.
    auto each = [&](const char *sql, auto &&row) {
        if (!q.exec(QLatin1String(sql))) return fail(q.lastError());
        // Each SELECT below starts with two clock readings, and the callbacks fetch the other
        // columns from q while it stands on the row, so they must not run a query on it. For
        // clock_jumps the second reading is the expected wall time, which clockJump gets through
        // at.wallMs.
        while (q.next())
            row(StoredTime{q.value(0).toLongLong(), q.value(1).toLongLong()});
        if (q.lastError().isValid()) return fail(q.lastError());
        return true;
    };
    using Kind = MeetingStoreRow::Kind;
    // Sorted by rowid and not by t: rows of the same millisecond keep the order of writing, and a
    // closing followed at once by an opening would pair wrongly the other way round.
    return each("SELECT t, wall, event FROM sessions ORDER BY rowid",
                [&](StoredTime at) {
                    const QString e = q.value(2).toString();
                    into.session(at, e == QLatin1String("opened")      ? Kind::SessionOpened
                                     : e == QLatin1String("continued") ? Kind::SessionContinued
                                                                       : Kind::SessionClosed);
                }) &&
           each("SELECT t, wall FROM alive ORDER BY rowid", [&](StoredTime at) { into.alive(at); }) &&
           each("SELECT t, wall, party, opened, name, role FROM presence ORDER BY rowid",
                [&](StoredTime at) {
                    if (q.isNull(2))
                        into.everyoneLeft(at);
                    else
                        into.presence(at, q.value(2).toString(), q.value(3).toInt() != 0, q.value(4).toString(),
                                      q.value(5).toInt());
                }) &&
           each("SELECT t, wall, party, opened FROM talk ORDER BY rowid",
                [&](StoredTime at) {
                    if (q.isNull(2))
                        into.talkAllClosed(at);
                    else
                        into.talk(at, q.value(2).toString(), q.value(3).toInt() != 0);
                }) &&
           each("SELECT t, wall, event, party, name, company FROM queue ORDER BY rowid",
                [&](StoredTime at) {
                    const int event = indexOf(kQueueEvents, q.value(2).toString());
                    if (event < 0) return; // written by a later console: not this one's to read
                    into.queue(at, QuestionQueueEvent(event), q.value(3).toString(), q.value(4).toString(),
                               q.value(5).toString());
                }) &&
           each("SELECT t, wall, party, name, company FROM floors ORDER BY rowid",
                [&](StoredTime at) {
                    into.floor(at, q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
                }) &&
           each("SELECT t, wall, round, question, answers, start_seen FROM vote_rounds ORDER BY rowid",
                [&](StoredTime at) {
                    into.voteRound(at, q.value(2).toInt(), q.value(3).toString(), answersOf(q.value(4).toString()),
                                   q.value(5).toInt() != 0);
                }) &&
           each("SELECT t, wall, round FROM vote_ends ORDER BY rowid",
                [&](StoredTime at) { into.voteEnded(at, q.value(2).toInt()); }) &&
           each("SELECT t, wall, round, final, not_voted, counts FROM vote_counts ORDER BY rowid",
                [&](StoredTime at) {
                    into.voteCounts(at, q.value(2).toInt(), q.value(3).toInt() != 0, q.value(4).toInt(),
                                    answersOf(q.value(5).toString()));
                }) &&
           each("SELECT t, wall, present FROM presence_samples ORDER BY rowid",
                [&](StoredTime at) { into.sample(at, q.value(2).toInt()); }) &&
           each("SELECT t, wall, opened, reason FROM gaps ORDER BY rowid",
                [&](StoredTime at) {
                    const int reason = indexOf(kGapReasons, q.value(3).toString());
                    if (reason >= 0) into.gap(at, GapReason(reason), q.value(2).toInt() != 0);
                }) &&
           each("SELECT t, wall_expected, wall FROM clock_jumps ORDER BY rowid",
                [&](StoredTime at) { into.clockJump(at.t, at.wallMs, q.value(2).toLongLong()); });
}

// Does its work once per connection; later calls return at once. The set is stored only when each
// statement was prepared, so after a failure the next write tries again from the start. The order
// of the placeholders is what the bindValue positions in write refer to.
bool MeetingRecordFile::prepareStatements()
{
    if (m_statements) return true;
    auto s = std::make_unique<Statements>(m_db);
    const std::pair<QSqlQuery *, const char *> sql[] = {
        {&s->begin, "BEGIN IMMEDIATE"},
        {&s->commit, "COMMIT"},
        {&s->session, "INSERT INTO sessions(t, wall, event) VALUES (?, ?, ?)"},
        {&s->alive, "INSERT INTO alive(t, wall) VALUES (?, ?)"},
        {&s->presence, "INSERT INTO presence(t, wall, party, opened, name, role) VALUES (?, ?, ?, ?, ?, ?)"},
        {&s->talk, "INSERT INTO talk(t, wall, party, opened) VALUES (?, ?, ?, ?)"},
        {&s->queue, "INSERT INTO queue(t, wall, event, party, name, company) VALUES (?, ?, ?, ?, ?, ?)"},
        {&s->floors, "INSERT INTO floors(t, wall, party, name, company) VALUES (?, ?, ?, ?, ?)"},
        {&s->voteRound,
         "INSERT INTO vote_rounds(t, wall, round, question, answers, start_seen) VALUES (?, ?, ?, ?, ?, ?)"},
        {&s->voteEnd, "INSERT INTO vote_ends(t, wall, round) VALUES (?, ?, ?)"},
        {&s->voteCounts,
         "INSERT INTO vote_counts(t, wall, round, final, not_voted, counts) VALUES (?, ?, ?, ?, ?, ?)"},
        {&s->sample, "INSERT INTO presence_samples(t, wall, present) VALUES (?, ?, ?)"},
        {&s->gap, "INSERT INTO gaps(t, wall, opened, reason) VALUES (?, ?, ?, ?)"},
        {&s->clockJump, "INSERT INTO clock_jumps(t, wall_expected, wall) VALUES (?, ?, ?)"},
    };
    for (const auto &[query, text] : sql)
        if (!query->prepare(QLatin1String(text))) return fail(query->lastError());
    m_statements = std::move(s);
    return true;
}

// Stores the whole batch or none of it: a failure at any row rolls back the rows before it. tBase
// shifts the rows' own times onto the record's clock, so a row at 1500 with a tBase of 60000 is
// stored at t 61500.
bool MeetingRecordFile::write(const std::vector<MeetingStoreRow> &rows, qint64 tBase)
{
    m_failure.clear();
    if (!prepareStatements()) return false;
    Statements &s = *m_statements;
    if (!s.begin.exec()) return rollback(s.begin.lastError());
    // A text variant without a value is bound as NULL, the opposite of what text() does, for the
    // columns where NULL carries a meaning.
    static const QVariant kNull = QVariant(QMetaType::fromType<QString>());
    using Kind = MeetingStoreRow::Kind;
    for (const MeetingStoreRow &r : rows) {
        // Set by start() and used after the switch, so a new kind needs a case that calls start.
        // Each case also has to bind all its placeholders: the statements are reused, and a value
        // left out would keep what an earlier row bound.
        QSqlQuery *q = nullptr;
        auto start = [&](QSqlQuery &query) {
            q = &query;
            q->bindValue(0, r.s + tBase);
            // A clock jump's second column is the expected wall time, held in wall2Ms; the time
            // actually read follows as the third value.
            q->bindValue(1, r.kind == Kind::ClockJump ? r.wall2Ms : r.wallMs);
        };
        switch (r.kind) {
        case Kind::PresenceOpened:
        case Kind::PresenceClosed:
        case Kind::EveryoneLeft:
            // Three kinds share this table. An opening fills all columns, a closing leaves name
            // and role NULL, and EveryoneLeft leaves the party NULL as well, which is how readInto
            // knows it.
            start(s.presence);
            q->bindValue(2, r.kind == Kind::EveryoneLeft ? kNull : text(r.a));
            q->bindValue(3, r.kind == Kind::PresenceOpened ? 1 : 0);
            q->bindValue(4, r.kind == Kind::PresenceOpened ? text(r.b) : kNull);
            q->bindValue(5, r.kind == Kind::PresenceOpened ? QVariant(r.number) : QVariant());
            break;
        case Kind::TalkOpened:
        case Kind::TalkClosed:
        case Kind::TalkAllClosed:
            start(s.talk);
            q->bindValue(2, r.kind == Kind::TalkAllClosed ? kNull : text(r.a));
            q->bindValue(3, r.kind == Kind::TalkOpened ? 1 : 0);
            break;
        case Kind::Queue:
            start(s.queue);
            // The cap keeps the index within the four texts: a flag above 3 is stored as
            // "waiting_at_end".
            q->bindValue(2, QString::fromLatin1(kQueueEvents[std::min<size_t>(r.flag, 3)]));
            q->bindValue(3, text(r.a));
            q->bindValue(4, text(r.b));
            q->bindValue(5, text(r.c));
            break;
        case Kind::Floor:
            start(s.floors);
            q->bindValue(2, text(r.a));
            q->bindValue(3, text(r.b));
            q->bindValue(4, text(r.c));
            break;
        case Kind::VoteRound:
            start(s.voteRound);
            q->bindValue(2, r.number);
            q->bindValue(3, text(r.a));
            // Already JSON text at this point, in the form that answersOf reads back.
            q->bindValue(4, text(r.b));
            q->bindValue(5, int(r.flag));
            break;
        case Kind::VoteEnded:
            start(s.voteEnd);
            q->bindValue(2, r.number);
            break;
        case Kind::VoteCounts:
            start(s.voteCounts);
            q->bindValue(2, r.number);
            q->bindValue(3, int(r.flag));
            q->bindValue(4, r.number2);
            q->bindValue(5, text(r.b));
            break;
        case Kind::Sample:
            start(s.sample);
            q->bindValue(2, r.number);
            break;
        case Kind::GapOpened:
        case Kind::GapClosed:
            start(s.gap);
            q->bindValue(2, r.kind == Kind::GapOpened ? 1 : 0);
            // Capped like the queue events, here at 2, "crash".
            q->bindValue(3, QString::fromLatin1(kGapReasons[std::min<size_t>(r.flag, 2)]));
            break;
        case Kind::ClockJump:
            start(s.clockJump);
            q->bindValue(2, r.wallMs);
            break;
        case Kind::Alive:
            start(s.alive);
            break;
        case Kind::SessionOpened:
        case Kind::SessionContinued:
        case Kind::SessionClosed:
            start(s.session);
            q->bindValue(2, sessionEvent(r.kind));
            break;
        }
        if (!q->exec()) return rollback(q->lastError());
    }
    if (!s.commit.exec()) return rollback(s.commit.lastError());
    return true;
}

void MeetingRecordFile::closeLeavingLog()
{
    if (!m_db.isOpen()) return;
    // SQLite moves the log into the file only when the last connection closes, and a
    // read-only connection never does: one that has read keeps this one from being
    // the last.
    MeetingRecordFile keeper(m_path);
    // Opening alone does not make SQLite read the database; the query in readIdentity does, and
    // joins this connection to the log. The keeper has to live past m_db.close() below, and if it
    // cannot open or read, the close goes ahead all the same.
    Identity unused;
    if (keeper.openForReading()) keeper.readIdentity(unused);
    m_statements.reset();
    m_db.close();
}

// Builds a name from the id, the day and a running number: the id "12/34" becomes 12_34, number 1
// or less adds nothing and number 3 adds _3 before the ending. Different ids can give the same
// name, "a/b" and "a_b" for example, so the name does not prove which meeting a record belongs to;
// the identity inside does.
QString MeetingRecordFile::fileName(const QString &confId, const QDate &day, int number)
{
    QString id = confId.trimmed().left(80);
    for (QChar &c : id)
        if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    if (id.isEmpty() || id.startsWith(QLatin1Char('.'))) id.prepend(QStringLiteral("회의"));
    const QString base = QStringLiteral("회의기록_%1_%2").arg(id, day.toString(QStringLiteral("yyyyMMdd")));
    return number <= 1 ? base + QStringLiteral(".sqlite") : QStringLiteral("%1_%2.sqlite").arg(base).arg(number);
}

// The record with the companions SQLite may keep beside it, whether or not they exist now. They
// belong together: a record moved without its -wal loses the commits not yet taken over from the
// log.
QStringList MeetingRecordFile::filesOf(const QString &path)
{
    return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

// --- the loader -----------------------------------------------------------------------

void MeetingRecordFile::readEarlier(const QString &path, const Identity &identity, MeetingHistoryBuilder &into)
{
    // Earlier records are looked up beside the given one, so a folder moved as a whole keeps its
    // chain.
    const QDir folder = QFileInfo(path).dir();
    QStringList chain{path};
    // Walks back link by link. When C follows B and B follows A, the chain grows from C to B, C
    // and then A, B, C. The contains check ends a circle of links, and the limit of 64 counts the
    // starting record too.
    for (QString follows = identity.follows; !follows.isEmpty() && chain.size() < 64;) {
        const QString earlier = folder.filePath(follows);
        if (chain.contains(earlier)) break;
        MeetingRecordFile file(earlier);
        Identity before;
        // A record that cannot be read, is foreign or belongs to another meeting ends the walk, as
        // its link is not to be followed. Those found before it are still used.
        if (!file.openForReading() || file.readIdentity(before) != Read::Record || !before.sameMeeting(identity))
            break;
        chain.prepend(earlier);
        follows = before.follows;
    }
    // The starting record is left to load, where a failed read fails the whole call; a failure
    // among the earlier ones merely skips that record.
    chain.removeLast();
    // Oldest first and into one builder, so a stretch opened in one record can be closed by a row
    // of the next.
    for (const QString &p : std::as_const(chain)) {
        MeetingRecordFile file(p);
        // Read into a copy: a record that fails part-way adds none of its rows.
        MeetingHistoryBuilder attempt = into;
        if (!file.openForReading() || !file.readInto(attempt)) continue;
        into = std::move(attempt);
        into.history.files.append(QFileInfo(p).fileName());
    }
}

std::optional<MeetingHistory> MeetingHistory::load(const QString &path, QString *failure)
{
    MeetingRecordFile file(path);
    MeetingRecordFile::Identity identity;
    const MeetingRecordFile::Read read =
        file.openForReading() ? file.readIdentity(identity) : MeetingRecordFile::Read::Failed;
    // A foreign record leaves no reason in the object, so it gets its own text here; for Failed
    // the recorded reason is passed on.
    if (read != MeetingRecordFile::Read::Record) {
        if (failure)
            *failure = read == MeetingRecordFile::Read::Foreign ? QStringLiteral("회의 기록 파일이 아닙니다")
                                                                 : file.failure();
        return std::nullopt;
    }
    MeetingHistoryBuilder builder;
    // Must come before the record's own rows, which continue the stretches and sessions of the
    // earlier ones.
    MeetingRecordFile::readEarlier(path, identity, builder);
    if (!file.readInto(builder)) {
        if (failure) *failure = file.failure();
        return std::nullopt;
    }
    MeetingHistory history = std::move(builder.history);
    // Appended last, after the names readEarlier added, to keep the list oldest first. The
    // identity below is that of the record asked for, not of the first in the chain.
    history.files.append(QFileInfo(path).fileName());
    history.confId = identity.confId;
    history.bridgeStart = identity.bridgeStart;
    history.day = identity.day;
    history.createdWallMs = identity.createdWallMs;
    return history;
}
