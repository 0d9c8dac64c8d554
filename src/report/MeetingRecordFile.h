#pragma once
// The meeting record's file: its name, its tables and one SQLite connection to it.
// A connection belongs to the thread that opened it (Qt SQL's rule), so an object of
// this class is made, used and destroyed on one thread: the store's writer, or
// whoever loads a record.
//
// Every table is append-only and every row carries t (milliseconds on the record's
// own clock) and wall (the console's clock, for display). A stretch is written as
// two rows, its opening and its closing, so a record cut off at any moment still
// holds everything up to its last commit and nothing is ever rewritten.
#include "report/MeetingHistory.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;

// One event as the store queues it and its writer writes it: a flat value, cheap to
// queue on the window's thread; kind says what its fields mean.
struct MeetingStoreRow
{
    enum class Kind : quint8 {
        PresenceOpened,   // a party, b name, number role
        PresenceClosed,   // a party
        EveryoneLeft,     // every presence stretch still open closes
        TalkOpened,       // a party
        TalkClosed,       // a party
        TalkAllClosed,    // every talker stretch still open closes
        Queue,            // flag QuestionQueueEvent; a party, b name, c company
        Floor,            // a party (empty: nobody), b name, c company
        VoteRound,        // number round, a question, b answers (JSON), flag start seen
        VoteEnded,        // number round
        VoteCounts,       // number round, flag final, number2 not voted, b counts (JSON)
        Sample,           // number present
        GapOpened,        // flag GapReason
        GapClosed,        // flag GapReason
        ClockJump,        // wall2Ms the wall time expected
        Alive,
        SessionOpened,    // a console opened the record
        SessionContinued, // the same console went on in this file after its own failed
        SessionClosed,    // the console closed the record
    };
    Kind kind = Kind::Alive;
    quint8 flag = 0;
    qint32 number = 0;
    qint32 number2 = 0;
    qint64 s = 0; // milliseconds on the writing console's own clock; t = s + the session's base
    qint64 wallMs = 0;
    qint64 wall2Ms = 0;
    QString a, b, c;

    static MeetingStoreRow of(Kind kind, qint64 s, qint64 wallMs, quint8 flag = 0)
    {
        MeetingStoreRow r;
        r.kind = kind;
        r.flag = flag;
        r.s = s;
        r.wallMs = wallMs;
        return r;
    }
};

// Pairs the rows of a record (or of a chain of records, oldest first) into a history
// as they are read, table by table in the order written.
class MeetingHistoryBuilder
{
public:
    MeetingHistory history;

    void presence(StoredTime at, const QString &party, bool opened, const QString &name, int role);
    void everyoneLeft(StoredTime at);
    void talk(StoredTime at, const QString &party, bool opened);
    void talkAllClosed(StoredTime at);
    void queue(StoredTime at, QuestionQueueEvent event, const QString &party, const QString &name,
               const QString &company);
    void floor(StoredTime at, const QString &party, const QString &name, const QString &company);
    void voteRound(StoredTime at, int round, const QString &question, std::vector<VoteAnswer> answers,
                   bool startSeen);
    void voteEnded(StoredTime at, int round);
    void voteCounts(StoredTime at, int round, bool final, int notVoted, std::vector<VoteAnswer> counts);
    void sample(StoredTime at, int present);
    void gap(StoredTime at, GapReason reason, bool opened);
    void clockJump(qint64 t, qint64 expectedWallMs, qint64 wallMs);
    void alive(StoredTime at);
    void session(StoredTime at, MeetingStoreRow::Kind kind);

private:
    void saw(StoredTime at);
    StoredVoteRound &round(StoredTime at, int number);

    // Open stretches by case-folded id: the console compares ids without letter case.
    QHash<QString, qsizetype> m_openPresence, m_openTalk;
    QHash<int, qsizetype> m_rounds;
    qsizetype m_openFloor = -1;
    qsizetype m_openGap[3] = {-1, -1, -1};
    bool m_sawAny = false;
};

class MeetingRecordFile
{
public:
    struct Identity
    {
        QString confId, bridgeStart;
        QDate day;
        QString follows; // the file name of the record this one continues ("" when none)
        qint64 createdWallMs = 0;
        bool sameMeeting(const Identity &other) const
        {
            return confId == other.confId && bridgeStart == other.bridgeStart && day == other.day;
        }
    };
    enum class Read { Record, Foreign, Failed };

    explicit MeetingRecordFile(const QString &path);
    ~MeetingRecordFile();
    MeetingRecordFile(const MeetingRecordFile &) = delete;
    MeetingRecordFile &operator=(const MeetingRecordFile &) = delete;

    const QString &path() const { return m_path; }
    // Why the last step failed, in the console's words ("" after success).
    const QString &failure() const { return m_failure; }

    // Opens without writing a byte of the file: a record not being written (no
    // write-ahead log beside it) is read as it stands, which leaves no files behind.
    bool openForReading();
    // Opens an existing record to append to it.
    bool openForWriting();
    // Makes the record in a file of no bytes that the caller has just created.
    bool create(const Identity &identity);

    // Foreign: a database but no meeting record (or one of a later format).
    Read readIdentity(Identity &identity);
    bool readInto(MeetingHistoryBuilder &into);
    // The records the one at path continues (the one it follows, and the one that
    // follows, ...), oldest first, each of the same meeting; the chain stops at one
    // that cannot be read whole.
    static void readEarlier(const QString &path, const Identity &identity, MeetingHistoryBuilder &into);
    // Every row in one transaction, t = s + tBase; all or nothing.
    bool write(const std::vector<MeetingStoreRow> &rows, qint64 tBase);
    // Closes a record given up on without moving its log into the file, as closing
    // the last connection would: the file stays byte for byte as it was, its last
    // commits in the log beside it, where a reader finds them.
    void closeLeavingLog();

    // "회의기록_{conference}_{yyyyMMdd}.sqlite", from the second record of a day on
    // "..._{number}.sqlite"; the conference id made safe as a file name.
    static QString fileName(const QString &confId, const QDate &day, int number);
    // The file and every file SQLite may keep beside it.
    static QStringList filesOf(const QString &path);

    // The file's format, kept in the file itself.
    static constexpr int kApplicationId = 0x4F4D5231; // "OMR1"
    static constexpr int kFormat = 1;
    static constexpr int kBusyTimeoutMs = 1000;

private:
    bool open(const QString &databaseName, const QString &options);
    bool fail(const QSqlError &error);
    bool exec(const QString &sql);
    bool prepareStatements();
    bool rollback(const QSqlError &error);

    QString m_path, m_connection, m_failure;
    QSqlDatabase m_db;
    struct Statements;
    std::unique_ptr<Statements> m_statements;
};
