// The meeting's record on disk: what a console writes comes back whole after it is
// killed or closed and started again, a new meeting of the same conference gets a
// file of its own, and a record that cannot be used is reported once, left as it was
// and replaced by a fresh one beside it, while the console goes on.
#include "report/MeetingStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The meeting day is part of a record's file name, so the tests that want another file for the
// same conference pass a different day.
const QDate kDay(2026, 12, 12);
// Built in UTC so the result does not depend on the machine's time zone. At nine hours ahead of
// UTC this instant reads 10:00, the time kStart spells. Event times are written as kW0 plus
// milliseconds, and a record first opened at kW0 shows those same milliseconds as t.
const qint64 kW0 = QDateTime(kDay, QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
const QString kConf = QStringLiteral("7731");
const QString kStart = QStringLiteral("2026-12-12 10:00:00");

// The wall clock and the clock that never jumps, moved by hand: together, unless a
// test makes the wall clock jump.
struct HandClocks
{
    qint64 wall = kW0, mono = 0;
    // Both functions read this object through its address, so it must stay in place and outlive
    // the store they are given to.
    MeetingStore::Clocks clocks()
    {
        return {[this] { return wall; }, [this] { return mono; }};
    }
    void advance(qint64 ms)
    {
        wall += ms;
        mono += ms;
    }
};

// A console's store for one meeting, opened and waited for, with what it reported.
struct Console
{
    // Declared before the store because the store is built from functions that point into it.
    // Members are destroyed in reverse order, so the clocks also outlast the store.
    HandClocks clock;
    MeetingStore store;
    QStringList failures;
    QString openedFile;
    std::shared_ptr<const MeetingHistory> restored;
    int openedCount = 0;

    // The steady clock starts at the wall time's distance from kW0, so a console opened at kW0 +
    // 60000 begins with mono at 60000. To the store, two consoles in one test then look like two
    // runs on one machine.
    explicit Console(const QString &folder, qint64 wall = kW0, const QString &conf = kConf,
                     const QString &start = kStart, const QDate &day = kDay)
        : clock{wall, wall - kW0}, store(folder, clock.clocks())
    {
        // A connection without a receiver object calls the lambda directly when the signal is
        // emitted, so the results arrive without an event loop running in the test.
        QObject::connect(&store, &MeetingStore::failed, [this](const QString &m) { failures << m; });
        QObject::connect(&store, &MeetingStore::opened,
                         [this](const QString &file, std::shared_ptr<const MeetingHistory> h) {
                             ++openedCount;
                             openedFile = file;
                             restored = std::move(h);
                         });
        // Opened only after both connections are made, since a signal emitted earlier would be
        // lost. The wait that follows lets a test read failures, openedFile and restored as soon
        // as the constructor returns.
        store.open(conf, start, day);
        store.waitFlushed();
    }
};

// Numbers start at 1; a higher number is the file a later or replacement record of the same
// conference and day gets.
QString recordPath(const QString &folder, int number, const QString &conf = kConf, const QDate &day = kDay)
{
    return QDir(folder).filePath(MeetingStore::fileName(conf, day, number));
}

// An empty result means the file could not be opened. The hash of an empty file is still 64 hex
// digits, so the two cases stay apart.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Hidden files are listed too, so anything left behind in the folder shows up in a comparison.
// Sorting by name makes the list comparable as a whole.
QStringList namesIn(const QString &folder, const QString &except = QString())
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Matching by prefix also drops the files SQLite keeps beside a database, whose names are the
    // database's name with a suffix.
    if (!except.isEmpty())
        names.removeIf([&](const QString &n) { return n.startsWith(QFileInfo(except).fileName()); });
    return names;
}

// A record that cannot be loaded gives an empty history and a warning with the reason, so the
// comparison that follows fails with its cause in the test output.
MeetingHistory loaded(const QString &path)
{
    QString why;
    std::optional<MeetingHistory> h = MeetingHistory::load(path, &why);
    if (!h) qWarning("cannot load %s: %s", qPrintable(path), qPrintable(why));
    return h.value_or(MeetingHistory());
}

// An open stretch has nothing after the dash: "p1 0-5" has ended, "p2 1-" is still going on.
QString stretch(const StoredStretch &s)
{
    return QStringLiteral("%1 %2-%3").arg(s.partyId).arg(s.opened.t).arg(s.open ? QString() : QString::number(s.closed.t));
}

// Indexed by the integer value of the gap's reason, so the order here must follow the
// enumeration's.
const char *const kReasons[] = {"outage", "restart", "crash"};

// The history as lines a failed comparison shows plainly: times are t, and for a
// gap also the wall time since kW0.
QStringList describe(const MeetingHistory &h)
{
    QStringList out;
    for (const StoredStretch &s : h.presence)
        out << QStringLiteral("presence %1 %2 role %3").arg(stretch(s), s.name).arg(s.role);
    for (const StoredStretch &s : h.talk)
        out << QStringLiteral("talk %1").arg(stretch(s));
    // The event appears as its number: 0 for Queued and 1 for FloorGiven in the expected lines. Id
    // and company are put in by one call, so a percent sign within the id is not taken for a
    // placeholder.
    for (const StoredQueueEvent &e : h.queue)
        out << QStringLiteral("queue %1 %2 %3 %4").arg(e.at.t).arg(int(e.event)).arg(e.partyId, e.company);
    for (const StoredFloor &f : h.floors)
        out << QStringLiteral("floor %1 %2-%3").arg(f.partyId).arg(f.given.t).arg(f.open ? QString() : QString::number(f.ended.t));
    // A round reads "vote 1 question [1:a,2:b] 7000- counts 8000 n1 [1,0]". A question mark before
    // the first time means the round's start was not seen, and an empty place after the dash means
    // it is still open.
    for (const StoredVoteRound &r : h.votes) {
        QStringList answers, counts;
        for (const VoteAnswer &a : r.answers)
            answers << QStringLiteral("%1:%2").arg(a.slot).arg(a.text);
        for (const StoredVoteCount &c : r.counts) {
            // Only the number of votes for an answer goes into the line; the last value given with
            // each answer to voteCounts is not compared here.
            QStringList each;
            for (const VoteAnswer &a : c.answers)
                each << QString::number(a.count);
            // One count reads "8000 n1 [1,0]": taken at t 8000, one party yet to vote, one vote
            // for the first answer and none for the second. An F after the time marks a final
            // count.
            counts << QStringLiteral("%1%2 n%3 [%4]").arg(c.at.t).arg(c.final ? "F" : "").arg(c.notVoted).arg(each.join(','));
        }
        out << QStringLiteral("vote %1 %2 [%3] %4%5-%6 counts %7")
                   .arg(r.round)
                   .arg(r.question, answers.join(','))
                   .arg(r.seen.t)
                   .arg(r.startSeen ? "" : "?")
                   .arg(r.open ? QString() : QString::number(r.ended.t))
                   .arg(counts.join(';'));
    }
    for (const StoredSample &s : h.samples)
        out << QStringLiteral("sample %1 %2").arg(s.at.t).arg(s.present);
    // Both times are shown because t follows the record's own clock while the wall time can jump,
    // so a gap could be right in one and wrong in the other.
    for (const StoredGap &g : h.gaps)
        out << QStringLiteral("gap %1 %2-%3 wall +%4-+%5")
                   .arg(kReasons[int(g.reason)])
                   .arg(g.start.t)
                   .arg(g.open ? QString() : QString::number(g.end.t))
                   .arg(g.start.wallMs - kW0)
                   .arg(g.open ? QString() : QString::number(g.end.wallMs - kW0));
    // The plus sign is fixed text, so a wall clock set back shows as "+-3599000".
    for (const StoredClockJump &j : h.clockJumps)
        out << QStringLiteral("jump %1 wall +%2 for +%3").arg(j.t).arg(j.wallMs - kW0).arg(j.expectedWallMs - kW0);
    return out;
}

// The same id as the second arrival, who is present and talking when the queue events come.
const QueuedQuestioner kAsker{QStringLiteral("p2"), QStringLiteral("이서연"), QStringLiteral("오르반타")};

// Ten seconds of a meeting from kW0: three arrive and one leaves, two talk (the second
// still talking), a questioner queues and gets the floor, a vote runs, the link to
// the bridge drops for half a second, and the last heartbeat comes at +10 s.
void recordMeeting(MeetingStore &s, HandClocks &clock)
{
    // Events carry their own wall times, so the hand-moved clocks can stand still while the whole
    // meeting is recorded.
    auto at = [](qint64 ms) { return kW0 + ms; };
    s.presenceOpened(u"p1", u"김민준", 1, at(0));
    s.presenceOpened(u"p2", u"이서연", 0, at(1000));
    s.presenceOpened(u"p3", u"박지호", 0, at(1500));
    s.talkOpened(u"p1", at(2000));
    s.presenceClosed(u"p3", at(2500));
    s.talkClosed(u"P1", at(3000)); // the console compares ids without letter case
    s.talkOpened(u"p2", at(4000));
    s.flush();
    s.queueEvent(QuestionQueueEvent::Queued, kAsker, at(5000));
    // Giving the floor takes two calls: this one yields the queue line with event 1, the next one
    // the floor line that stays open.
    s.queueEvent(QuestionQueueEvent::FloorGiven, kAsker, at(6000));
    s.floorGiven(kAsker, at(6000));
    // The flag before the time comes back as startSeen, which is why the expected line has no
    // question mark before 7000.
    s.voteRound(1, QStringLiteral("예산안에 찬성하십니까?"), {{1, QStringLiteral("찬성")}, {2, QStringLiteral("반대")}},
                true, at(7000));
    s.voteCounts(1, false, 1, {{1, QStringLiteral("찬성"), 1, 10000}, {2, QStringLiteral("반대"), 0, 0}}, at(8000));
    s.presenceSample(2, at(8000));
    s.presenceSample(2, at(8500)); // unchanged: nothing written
    s.gapOpened(GapReason::Outage, at(9000));
    s.gapClosed(GapReason::Outage, at(9500));
    // Moves the clocks before the heartbeat, so the record is last known alive at t 10000. The gap
    // a later run finds starts there, not at the last event at 9500.
    clock.advance(10000);
    s.alive();
}

// The gap line has to stay last: the restart test appends the second run's gap to this list and
// compares the result with describe(). There is one sample line for the two samples given, and
// p1's talk ends at 3000 although its closing came as "P1".
QStringList recordedMeeting()
{
    return {
        QStringLiteral("presence p1 0- 김민준 role 1"),
        QStringLiteral("presence p2 1000- 이서연 role 0"),
        QStringLiteral("presence p3 1500-2500 박지호 role 0"),
        QStringLiteral("talk p1 2000-3000"),
        QStringLiteral("talk p2 4000-"),
        QStringLiteral("queue 5000 0 p2 오르반타"),
        QStringLiteral("queue 6000 1 p2 오르반타"),
        QStringLiteral("floor p2 6000-"),
        QStringLiteral("vote 1 예산안에 찬성하십니까? [1:찬성,2:반대] 7000- counts 8000 n1 [1,0]"),
        QStringLiteral("sample 8000 2"),
        QStringLiteral("gap outage 9000-9500 wall +9000-+9500"),
    };
}

// --- the programs a test runs in a process of its own ---------------------------------

// Records the meeting, waits until all of it is committed and dies as a killed
// console does: no destructor, no close.
int recordAndDie(const QString &folder)
{
    HandClocks clock;
    MeetingStore store(folder, clock.clocks());
    store.open(kConf, kStart, kDay);
    recordMeeting(store, clock);
    // The kill allows no later write, so everything must be committed before it; otherwise what
    // the next run finds would depend on timing.
    store.waitFlushed();
    // This signal cannot be caught, so no destructor or exit handler runs. The return below is
    // reached only if raising it fails, and the parent then sees an ordinary exit and fails its
    // check.
    raise(SIGKILL);
    return 1;
}

// 196608 bytes. The limit holds for each file by itself, not for the folder, so a fresh record
// gets the same room again.
constexpr rlim_t kFileLimit = 192 * 1024;

// Records arrivals and departures with every file limited to kFileLimit bytes, as a
// disk that fills up, until the store has gone on in a fresh record for a while.
// Prints what it wrote, whether the full record stayed as it was when its batch
// failed, and what it was told.
int fillTheDisk(const QString &folder)
{
    const struct rlimit limit{kFileLimit, kFileLimit};
    // The limit applies to the whole process and, with the hard limit lowered as well, an ordinary
    // user cannot raise it again. That is why this runs in a child process.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of ending the process
    HandClocks clock;
    MeetingStore store(folder, clock.clocks());
    QStringList failures;
    QObject::connect(&store, &MeetingStore::failed, [&](const QString &m) { failures << m; });
    store.open(kConf, kStart, kDay);
    const QString first = recordPath(folder, 1);
    int written = 0, after = 0;
    QStringList out;
    // A few batches after the first failure: the fresh record is on the same full
    // disk and would fill up in its turn.
    while (written < 100000 && (failures.isEmpty() || after < 300)) {
        // Taken anew before every batch, so that on failure the file can be compared with its
        // state just before the batch that failed.
        const QByteArray before = hashOf(first);
        for (int i = 0; i < 100; ++i, ++written) {
            // Ids run on across batches and stretch n lasts from kW0 + n to kW0 + n + 1, so the
            // parent can recognise a lost, doubled or misplaced stretch by its index alone.
            const QString id = QStringLiteral("p%1").arg(written);
            store.presenceOpened(id, QStringLiteral("참석자 %1").arg(written), 0, kW0 + written);
            store.presenceClosed(id, kW0 + written + 1);
        }
        store.waitFlushed();
        // Must come before the counter is raised, as a counter of 0 marks the batch that failed.
        // That batch counts as the first 100, so two more follow before the loop ends at 300.
        if (!failures.isEmpty() && after == 0)
            out << QStringLiteral("left as it was: %1").arg(hashOf(first) == before ? "yes" : "no");
        if (!failures.isEmpty()) after += 100;
    }
    store.close();
    // This line and the next are put in front, the second before the first. The parent reads by
    // position: written, file, left as it was, then the failures.
    out.prepend(QStringLiteral("file ") + store.file());
    out.prepend(QStringLiteral("written %1").arg(written));
    // A message holds a carriage return between its two sentences; a bar in its place keeps it on
    // one plain line, since the parent splits the output at line feeds.
    for (const QString &f : failures)
        out << QStringLiteral("failed ") + QString(f).replace(QLatin1Char('\r'), QLatin1Char('|'));
    QTextStream(stdout) << out.join(QLatin1Char('\n')) << "\n";
    return 0;
}

} // namespace

// Each test works in a temporary folder of its own, so the order they run in does not matter. A
// slot ending in _data supplies rows, and the test of the same name runs once for each.
class TstMeetingStore : public QObject
{
    Q_OBJECT
private slots:
    void restartGoesOnInTheSameRecord_data();
    void restartGoesOnInTheSameRecord();
    void meetingFindsItsRecord_data();
    void meetingFindsItsRecord();
    void unusableRecordIsLeftAndReplaced_data();
    void unusableRecordIsLeftAndReplaced();
    void diskFullGoesOnInAFreshRecord();
    void folderThatCannotBeWrittenIsReportedOnce_data();
    void folderThatCannotBeWrittenIsReportedOnce();
    void stretchesPairAsWritten_data();
    void stretchesPairAsWritten();
    void clockJumpsAreNoticed_data();
    void clockJumpsAreNoticed();
    void queuedEventsAreWrittenWithoutFlush();
};

void TstMeetingStore::restartGoesOnInTheSameRecord_data()
{
    QTest::addColumn<bool>("killed");
    QTest::addColumn<QString>("gap");
    // Both rows share their times: from the last heartbeat at 10000 to the second start at 60000.
    // Only the reason tells whether the first run closed its record.
    QTest::newRow("killed without closing") << true << QStringLiteral("gap crash 10000-60000 wall +10000-+60000");
    QTest::newRow("closed, then started again") << false << QStringLiteral("gap restart 10000-60000 wall +10000-+60000");
}

void TstMeetingStore::restartGoesOnInTheSameRecord()
{
    QFETCH(bool, killed);
    QFETCH(QString, gap);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (killed) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record-and-die"), dir.path()});
        QVERIFY(child.waitForFinished(60000));
        // Shows that the child died by the signal; an ordinary return, whatever its code, would
        // fail here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    } else {
        HandClocks clock;
        MeetingStore store(dir.path(), clock.clocks());
        store.open(kConf, kStart, kDay);
        recordMeeting(store, clock);
        store.close();
    }

    // Opening alone writes the gap. The stretches of p1 and p2 stay open across it, so the
    // expected lines are those of the first run plus one.
    Console again(dir.path(), kW0 + 60000);
    QCOMPARE(again.failures.join(QLatin1Char(10)), QString());
    QCOMPARE(again.openedFile, recordPath(dir.path(), 1));
    QVERIFY(again.restored);
    const QStringList expected = recordedMeeting() << gap;
    QCOMPARE(describe(*again.restored), expected);
    QCOMPARE(again.restored->sessions, 2);
    // The restored history still gives the first run's last heartbeat, not the time of the new
    // start.
    QCOMPARE(again.restored->lastAlive.t, 10000);
    QCOMPARE(again.restored->confId, kConf);
    QCOMPARE(again.restored->bridgeStart, kStart);
    // Read again from disk, so the gap is shown to be in the file and not only in the history
    // handed over in memory.
    QCOMPARE(describe(loaded(again.openedFile)), expected);

    // The console goes on in the same record: a stretch of the first run ends in the
    // second, and the record's clock runs on from the gap's end.
    again.store.presenceClosed(u"p1", kW0 + 61000);
    again.store.close();
    const MeetingHistory after = loaded(recordPath(dir.path(), 1));
    QCOMPARE(describe(after).first(), QStringLiteral("presence p1 0-61000 김민준 role 1"));
    QVERIFY(after.closedCleanly);
    // After a clean close one file remains: no second record and no database side files.
    QCOMPARE(namesIn(dir.path()), QStringList{MeetingStore::fileName(kConf, kDay)});
}

void TstMeetingStore::meetingFindsItsRecord_data()
{
    QTest::addColumn<QString>("firstStart");
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("continues");
    // The file name holds conference, day and number but not the start. A different start
    // therefore meets a taken name and moves on to number 2, while another day or conference gets
    // a number 1 of its own. An unknown start matches only another unknown one.
    const QString later = QStringLiteral("2026-12-12 14:00:00");
    QTest::newRow("the same start") << kStart << kConf << kStart << kDay << 1 << true;
    QTest::newRow("start unknown both times") << QString() << kConf << QString() << kDay << 1 << true;
    QTest::newRow("another start that day") << kStart << kConf << later << kDay << 2 << false;
    QTest::newRow("the start known only now") << QString() << kConf << kStart << kDay << 2 << false;
    QTest::newRow("the next day") << kStart << kConf << kStart << kDay.addDays(1) << 1 << false;
    QTest::newRow("another conference") << kStart << QStringLiteral("8802") << kStart << kDay << 1 << false;
}

void TstMeetingStore::meetingFindsItsRecord()
{
    QFETCH(QString, firstStart);
    QFETCH(QString, conf);
    QFETCH(QString, start);
    QFETCH(QDate, day);
    QFETCH(int, number);
    QFETCH(bool, continues);
    QTemporaryDir dir;
    const QString first = recordPath(dir.path(), 1);
    {
        // The block ends the first console through its destructor, without a call to close(),
        // before the file is hashed. Hashing earlier could catch it before its last change.
        Console c(dir.path(), kW0, kConf, firstStart);
        recordMeeting(c.store, c.clock);
    }
    const QByteArray firstBytes = hashOf(first);

    Console second(dir.path(), kW0 + 60000, conf, start, day);
    QCOMPARE(second.failures.join(QLatin1Char(10)), QString());
    QCOMPARE(second.openedFile, recordPath(dir.path(), number, conf, day));
    QCOMPARE(bool(second.restored), continues);
    second.store.presenceOpened(u"p9", u"최우진", 0, kW0 + 61000);
    second.store.close();

    const MeetingHistory h = loaded(second.openedFile);
    QCOMPARE(h.presence.back().partyId, QStringLiteral("p9"));
    // Three arrivals from the first run plus p9 make four when the record goes on; a new record
    // holds p9 alone.
    QCOMPARE(h.presence.size(), continues ? size_t(4) : size_t(1));
    QCOMPARE(h.bridgeStart, start);
    if (!continues) {
        QCOMPARE(hashOf(first), firstBytes);
        QCOMPARE(describe(loaded(first)), recordedMeeting());
        QCOMPARE(namesIn(dir.path(), second.openedFile), QStringList{QFileInfo(first).fileName()});
    }
}

// Garbage is written without any store; the other two start from a properly recorded and closed
// meeting.
enum class Damage { Garbage, HeldByAnotherWriter, CutShort };

void TstMeetingStore::unusableRecordIsLeftAndReplaced_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("keepsHistory");
    QTest::newRow("garbage bytes") << Damage::Garbage << QStringLiteral("파일이 손상되었거나 회의 기록 파일이 아닙니다")
                                   << false;
    // The one row that keeps the history: the other writer's lock stops this console from writing
    // to the record, but what it holds can still be read and carried on.
    QTest::newRow("held by another writer")
        << Damage::HeldByAnotherWriter << QStringLiteral("다른 프로그램이 이 파일을 쓰고 있습니다") << true;
    QTest::newRow("cut short") << Damage::CutShort << QStringLiteral("파일이 손상되었거나 회의 기록 파일이 아닙니다")
                               << false;
}

void TstMeetingStore::unusableRecordIsLeftAndReplaced()
{
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    QFETCH(bool, keepsHistory);
    QTemporaryDir dir;
    const QString old = recordPath(dir.path(), 1);
    const QString connection = QStringLiteral("another writer");
    {
        // Scoped to this block because a connection may only be removed once no QSqlDatabase
        // object refers to it.
        QSqlDatabase other;
        if (damage == Damage::Garbage) {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes(8192, '\0');
            // A fixed pattern, the same in every run. It begins with 13 and 151, so the file does
            // not start with the SQLite header text.
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919 + 13) % 251);
            f.write(bytes);
        } else {
            HandClocks clock;
            MeetingStore store(dir.path(), clock.clocks());
            store.open(kConf, kStart, kDay);
            recordMeeting(store, clock);
            // The count changes with every sample because an unchanged one would not be written
            // and the file would not grow.
            if (damage == Damage::CutShort)
                for (int i = 0; i < 2000; ++i) // pages enough that cutting the file loses some
                    store.presenceSample(i, kW0 + 10000);
            store.close();
        }
        if (damage == Damage::CutShort) QVERIFY(QFile::resize(old, QFileInfo(old).size() / 2));
        if (damage == Damage::HeldByAnotherWriter) {
            other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            other.setDatabaseName(old);
            QVERIFY(other.open());
            // The transaction belongs to the connection, not to this temporary query, so it stays
            // open until the rollback at the end of the block.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        // Taken after the damage is done and the lock is held, so any later difference comes from
        // the console under test.
        const QByteArray oldBytes = hashOf(old);
        const QStringList oldNames = namesIn(dir.path());

        Console c(dir.path(), kW0 + 60000);
        const QString fresh = recordPath(dir.path(), 2);
        QCOMPARE(c.failures.size(), 1);
        QCOMPARE(c.failures.first(), QStringLiteral("회의 기록 파일을 열 수 없습니다: %1 (%2)\r새 회의 기록 파일에 기록합니다: %3")
                                         .arg(QDir::toNativeSeparators(old), reason, QDir::toNativeSeparators(fresh)));
        QCOMPARE(c.openedFile, fresh);
        QCOMPARE(c.store.file(), fresh);
        QCOMPARE(bool(c.restored), keepsHistory);
        if (keepsHistory) {
            // Only the leading lines are compared, because a gap for the time between the two runs
            // may follow them.
            QCOMPARE(describe(*c.restored).mid(0, recordedMeeting().size()), recordedMeeting());
            QCOMPARE(c.restored->files, QStringList({QFileInfo(old).fileName(), QFileInfo(fresh).fileName()}));
        }

        c.store.presenceOpened(u"p9", u"최우진", 0, kW0 + 61000);
        // Sends the arrival to disk before the departure is given, so the departure has to find a
        // stretch from an earlier batch.
        c.store.waitFlushed();
        c.store.presenceClosed(u"p9", kW0 + 62000);
        c.store.close();
        QCOMPARE(c.failures.size(), 1);
        QCOMPARE(hashOf(old), oldBytes);
        QCOMPARE(namesIn(dir.path(), fresh), oldNames);
        // A record that goes on from the old one goes on with its clock.
        const QString p9 = keepsHistory ? QStringLiteral("presence p9 61000-62000 최우진 role 0")
                                        : QStringLiteral("presence p9 1000-2000 최우진 role 0");
        QCOMPARE(describe(loaded(fresh)).filter(QStringLiteral("p9")), QStringList{p9});
        if (other.isOpen()) QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(connection);

    // Started again, the console goes on in the fresh record, quietly.
    Console again(dir.path(), kW0 + 120000);
    QCOMPARE(again.failures.join(QLatin1Char('\n')), QString());
    QCOMPARE(again.openedFile, recordPath(dir.path(), 2));
    QVERIFY(again.restored);
    QCOMPARE(describe(*again.restored).filter(QStringLiteral("p9")).size(), 1);
}

void TstMeetingStore::diskFullGoesOnInAFreshRecord()
{
    QTemporaryDir dir;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fill-the-disk"), dir.path()});
    QVERIFY(child.waitForFinished(120000));
    // A child stopped by the file size signal would show as a crash, so this also proves that the
    // write failed as an error the store could handle.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString old = recordPath(dir.path(), 1), fresh = recordPath(dir.path(), 2);
    const int written = lines.value(0).section(QLatin1Char(' '), 1).toInt();
    // The failing batch and the two after it make 300, so more than that means at least one batch
    // had gone into the first record before it was full.
    QVERIFY2(written > 300, qPrintable(lines.join('\n')));
    QCOMPARE(lines.value(1), QStringLiteral("file ") + fresh);
    // The full record: nothing of it changed by the batch that failed or by giving
    // it up (its last commits stay in its log).
    QCOMPARE(lines.value(2), QStringLiteral("left as it was: yes"));
    QCOMPARE(lines.filter(QStringLiteral("failed ")).size(), 1);
    QVERIFY2(lines.value(3).startsWith(QStringLiteral("failed 회의 기록 파일에 기록할 수 없습니다: %1 (")
                                           .arg(QDir::toNativeSeparators(old))),
             qPrintable(lines.value(3)));
    QVERIFY(lines.value(3).endsWith(QStringLiteral("|새 회의 기록 파일에 기록합니다: ") + QDir::toNativeSeparators(fresh)));

    // Every arrival and departure is in the records, once: the batch that did not fit
    // went whole into the fresh record, which names the full one before it.
    const MeetingHistory whole = loaded(fresh);
    QCOMPARE(whole.files, QStringList({QFileInfo(old).fileName(), QFileInfo(fresh).fileName()}));
    // Loading the fresh record brings in the stretches of the full one before it, so the total
    // matches although neither file holds them all.
    QCOMPARE(whole.presence.size(), size_t(written));
    for (int i = 0; i < written; ++i) {
        const StoredStretch &s = whole.presence[size_t(i)];
        QCOMPARE(s.partyId, QStringLiteral("p%1").arg(i));
        QCOMPARE(s.closed.wallMs, kW0 + i + 1);
    }
    const MeetingHistory full = loaded(old);
    // Read alone, the full record has some stretches but not all, which shows that the change of
    // files really split the meeting.
    QVERIFY(!full.presence.empty());
    QVERIFY(full.presence.size() < size_t(written));
}

void TstMeetingStore::folderThatCannotBeWrittenIsReportedOnce_data()
{
    QTest::addColumn<QString>("within"); // the record's folder, within the temporary folder
    QTest::addColumn<bool>("byPermission");
    QTest::newRow("a file where the folder should be") << QStringLiteral("file") << false;
    QTest::newRow("a folder within a file") << QStringLiteral("file/meetings") << false;
    QTest::newRow("a folder without write permission") << QStringLiteral("locked") << true;
}

void TstMeetingStore::folderThatCannotBeWrittenIsReportedOnce()
{
    QFETCH(QString, within);
    QFETCH(bool, byPermission);
    // For root the locked folder would be writable, no failure would be reported, and the row
    // would fail for the wrong reason.
    if (byPermission && geteuid() == 0) QSKIP("root writes where permissions forbid it");
    QTemporaryDir dir;
    // All three obstacles are set up for every row; the row's path decides which one the store
    // runs into.
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
    const QString folder = dir.filePath(within);

    Console c(folder);
    QCOMPARE(c.failures.size(), 1);
    QVERIFY2(c.failures.first().startsWith(QStringLiteral("회의 기록 파일을 만들 수 없습니다: ")), qPrintable(c.failures.first()));
    QVERIFY(c.failures.first().contains(QDir::toNativeSeparators(folder)));
    QVERIFY(c.failures.first().endsWith(QStringLiteral("\r이 회의는 파일에 기록되지 않습니다. 콘솔을 다시 시작하면 그때까지의 "
                                                       "기록은 보고서에 나오지 않습니다.")));
    // Without a record opened() is not emitted and file() stays empty, so an empty name is how a
    // caller can tell that nothing is being written.
    QCOMPARE(c.openedCount, 0);
    QCOMPARE(c.store.file(), QString());

    // The console goes on: events have nowhere to go and are dropped, without a
    // second report.
    for (int round = 0; round < 3; ++round) {
        recordMeeting(c.store, c.clock);
        c.store.waitFlushed();
    }
    c.store.close();
    QCOMPARE(c.failures.size(), 1);
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner |
                                                                              QFile::ExeOwner));
}

void TstMeetingStore::stretchesPairAsWritten_data()
{
    // "+id@ms" opens a stretch, "-id@ms" closes one, "*@ms" closes every open one.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("stretches");
    QTest::newRow("opened and closed") << QStringList{"+p1@0", "+p2@1", "-p1@5"} << QStringList{"p1 0-5", "p2 1-"};
    // A closing without an opening leaves no trace; it neither makes a stretch nor shortens the
    // next one.
    QTest::newRow("closed without opening") << QStringList{"-p1@1", "+p1@2"} << QStringList{"p1 2-"};
    // The second opening is ignored, so the stretch keeps its first start at 0 and one closing
    // ends it.
    QTest::newRow("opened while open goes on") << QStringList{"+p1@0", "+p1@3", "-p1@5"} << QStringList{"p1 0-5"};
    QTest::newRow("opened again after closing") << QStringList{"+p1@0", "-p1@3", "+p1@4"} << QStringList{"p1 0-3", "p1 4-"};
    QTest::newRow("all close at once") << QStringList{"+p1@0", "+p2@1", "-p1@2", "*@4", "+p1@6"}
                                       << QStringList{"p1 0-2", "p2 1-4", "p1 6-"};
    // The id is kept as the opening spelled it.
    QTest::newRow("ids without letter case") << QStringList{"+Ab@0", "-aB@2"} << QStringList{"Ab 0-2"};
}

void TstMeetingStore::stretchesPairAsWritten()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, stretches);
    QTemporaryDir dir;
    Console c(dir.path());
    // Each step goes to presence and talk alike, so one expected list serves for both. For "-p1@5"
    // the id is p1 and the time kW0 + 5; for "*@4" the id is empty and not used.
    for (const QString &step : steps) {
        const QString id = step.mid(1).section(QLatin1Char('@'), 0, 0);
        const qint64 at = kW0 + step.section(QLatin1Char('@'), 1).toLongLong();
        if (step.startsWith(QLatin1Char('+'))) {
            c.store.presenceOpened(id, u"이름", 0, at);
            c.store.talkOpened(id, at);
        } else if (step.startsWith(QLatin1Char('-'))) {
            c.store.presenceClosed(id, at);
            c.store.talkClosed(id, at);
        } else {
            c.store.everyoneLeft(at);
            c.store.talkAllClosed(at);
        }
    }
    c.store.close();
    const MeetingHistory h = loaded(c.openedFile);
    QStringList presence, talk;
    for (const StoredStretch &s : h.presence)
        presence << stretch(s);
    for (const StoredStretch &s : h.talk)
        talk << stretch(s);
    QCOMPARE(presence, stretches);
    QCOMPARE(talk, stretches);
}

void TstMeetingStore::clockJumpsAreNoticed_data()
{
    QTest::addColumn<qint64>("jump");
    QTest::addColumn<QStringList>("jumps");
    // The clocks first advance 1000 together, then the wall clock moves 3600000 alone: it reads
    // +3601000 where +1000 was expected. Setting it back gives 1000 - 3600000 = -3599000.
    QTest::newRow("forward an hour") << qint64(3600000) << QStringList{"jump 1000 wall +3601000 for +1000"};
    QTest::newRow("back an hour") << qint64(-3600000) << QStringList{"jump 1000 wall +-3599000 for +1000"};
    // A difference of 1000 ms is not recorded as a jump.
    QTest::newRow("a second of slewing") << qint64(1000) << QStringList();
}

void TstMeetingStore::clockJumpsAreNoticed()
{
    QFETCH(qint64, jump);
    QFETCH(QStringList, jumps);
    QTemporaryDir dir;
    Console c(dir.path());
    c.store.presenceOpened(u"p1", u"김민준", 0, c.clock.wall);
    // Puts the arrival on disk while both clocks still agree, so the jump falls between two
    // batches and the stretch starts at t 0.
    c.store.waitFlushed();
    c.clock.advance(1000);
    c.clock.wall += jump;
    c.store.presenceClosed(u"p1", c.clock.wall);
    c.store.close();

    // The stretch lasted the second the clock that never jumps measured.
    const MeetingHistory h = loaded(c.openedFile);
    QCOMPARE(describe(h).filter(QStringLiteral("presence")), QStringList{QStringLiteral("presence p1 0-1000 김민준 role 0")});
    // The wall time is kept as it was reported, jump included; only t is free of it.
    QCOMPARE(h.presence.front().closed.wallMs, kW0 + 1000 + jump);
    QCOMPARE(describe(h).filter(QStringLiteral("jump")), jumps);
}

void TstMeetingStore::queuedEventsAreWrittenWithoutFlush()
{
    QTemporaryDir dir;
    Console c(dir.path());
    // Created after the console has opened and flushed, so the signal it waits for can only come
    // from the event below.
    QSignalSpy flushed(&c.store, &MeetingStore::flushed);
    c.store.presenceOpened(u"p1", u"김민준", 0, kW0);
    // Runs the event loop for up to ten seconds. No flush is asked for, so the store has to write
    // the event of its own accord.
    QVERIFY(flushed.wait(10000));
    QCOMPARE(describe(loaded(c.openedFile)), QStringList{QStringLiteral("presence p1 0- 김민준 role 0")});
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // These modes are how the tests start this same program as a child. They return before the
    // test runner sees the arguments, and the application object above already exists for them.
    if (argc == 3 && qstrcmp(argv[1], "--record-and-die") == 0) return recordAndDie(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--fill-the-disk") == 0) return fillTheDisk(QString::fromLocal8Bit(argv[2]));
    TstMeetingStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_meeting_store.moc"
