// Every file the console writes, on a disk that really fills: a failed save keeps
// the old file byte for byte and names the file for the error box; an append that
// does not fit leaves no half block; a save with room writes exactly its bytes.
#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "base/TraceLog.h"
#include "monitor/AcvWire.h"
#include "monitor/Attendance.h"
#include "startup/LogPane.h"
#include "startup/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/SessionFixture.h"
#include "support/SmallDisk.h"
#include "vote/VoteCsv.h"
#include "vote/VoteFile.h"
#include "vote/VoteFolder.h"
#include "vote/VoteResults.h"
#include "vote/VoteSetup.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Each value picks one branch of write(). VoteResults and TraceLog add to their file, the others
// replace it.
enum class Writer { VoteFile, ResultsCsv, Attendance, Settings, VoteResults, TraceLog, SavedLog };

// The path is filled in on failure too, so a test can look at the file and check that the error
// names it.
struct Outcome
{
    QString path;
    QString error; // empty: written
};

// Only the question varies, so two forms give files that differ by that text.
VoteForm voteForm(const QString &question)
{
    VoteForm f;
    f.question = question;
    f.answers[0] = QStringLiteral("찬성");
    f.answers[1] = QStringLiteral("반대");
    return f;
}

// A fixed day keeps file names and time stamps equal between writes, so the expected bytes can be
// spelled out.
const QDate kDay(2026, 12, 12);

// Writes the file the way the console does, with the text somewhere in it.
Outcome write(Writer writer, const QString &folder, const QString &text)
{
    const QDir dir(folder);
    Outcome out;
    // The writers report failure in different ways: some throw ConsoleError, Settings returns a
    // text, TraceLog returns false and emits a signal. All of them end up in out.error.
    try {
        switch (writer) {
        case Writer::VoteFile: {
            ScriptedDialogs dialogs;
            // Set before save(), so that the path is known even when save() throws.
            out.path = VoteFolder::fileFor(folder, QStringLiteral("정기총회"));
            VoteSetup(dialogs, folder).save(voteForm(text), QStringLiteral("정기총회"));
            break;
        }
        case Writer::ResultsCsv:
            out.path = dir.filePath(QStringLiteral("results.csv"));
            VoteCsv::write(out.path, VoteCsv::encode(text, VoteTable(), QDateTime(kDay, QTime(10, 0))));
            break;
        case Writer::Attendance: {
            SessionFixture fx;
            // The clock is handed in and stands still, which is why the expected row shows
            // 10:00:00 and a total of 00:00:00.
            Attendance attendance(fx.session.table, [] { return QDateTime(kDay, QTime(10, 0)); });
            // The list brings in participant "a" with the text as name; the state message then
            // makes it count as connected, the "예" of the expected row.
            fx.route({AcvWire::list("1", {{"a", text.toUtf8()}}), AcvWire::state("a", "1", "2")});
            out.path = dir.filePath(QStringLiteral("attendance.csv"));
            attendance.save(out.path);
            break;
        }
        case Writer::Settings:
            out.path = dir.filePath(QStringLiteral("orvanta-console.ini"));
            out.error = Settings(out.path).setOpPhone(text);
            break;
        case Writer::VoteResults:
            // The path comes from the call itself, so it stays empty when append() throws; the
            // line after the catch fills it in.
            out.path = VoteResults::append(folder, kDay, Cp949::encode(text));
            break;
        case Writer::TraceLog: {
            out.path = dir.filePath(QStringLiteral("trace.log"));
            // The spy must exist before appendLine(), since the error text arrives by signal
            // alone. If no signal came, the substitute text holds no path and fails the test's
            // check.
            QSignalSpy failed(&TraceLog::events(), &TraceLog::writeFailed);
            if (!TraceLog::appendLine(folder, QStringLiteral("trace.log"), text))
                out.error = failed.isEmpty() ? QStringLiteral("(failed without a word)")
                                             : failed.at(0).at(0).toString();
            break;
        }
        case Writer::SavedLog: {
            LogPane pane(true);
            pane.show(text);
            out.path = dir.filePath(QStringLiteral("log.txt"));
            pane.saveTo(out.path);
            break;
        }
        }
    } catch (const ConsoleError &e) {
        // Shown with the in/out caption.
        out.error = e.kind() == ConsoleError::Kind::InOut ? e.message()
                                                          : QStringLiteral("(another kind) ") + e.message();
    }
    // Works out the name that append() would have returned for the same day.
    if (out.path.isEmpty()) out.path = dir.filePath(VoteResults::fileName(kDay));
    return out;
}

bool appends(Writer writer)
{
    return writer == Writer::VoteResults || writer == Writer::TraceLog;
}

// A lost file gives "(missing)", which cannot be mistaken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

// Lets Writer travel in a QVariant for the test columns. The macro specialises a Qt template, so
// it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Writer)

class TstFileWrites : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void appendThatDoesNotFitLeavesNoHalfBlock_data();
    void appendThatDoesNotFitLeavesNoHalfBlock();
};

// The first and second texts differ so that old and new content can be told apart. For a replacing
// writer the last column holds the second text alone, for an appending one both.
void TstFileWrites::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QByteArray>("written"); // the file after the second write, with room
    QTest::newRow("vote file") << Writer::VoteFile << "2호 안건"
                               << "3호 안건" << VoteFile::encode(voteForm("3호 안건"));
    QTest::newRow("results CSV") << Writer::ResultsCsv << "2호 안건"
                                 << "3호 안건"
                                 << VoteCsv::encode("3호 안건", VoteTable(), QDateTime(kDay, QTime(10, 0)));
    QTest::newRow("attendance") << Writer::Attendance << "김민준"
                                << "이서연"
                                << ("\xEF\xBB\xBF" +
                                    QStringLiteral("참석자명,전화번호,회사명,ID,최초접속,마지막종료,"
                                                   "총접속시간,현재접속\r\n\"이서연\",\"\",\"\",\"a\","
                                                   "\"2026-12-12 10:00:00\",\"\",\"00:00:00\",\"예\"\r\n")
                                        .toUtf8());
    QTest::newRow("settings") << Writer::Settings << "010-5555-0100"
                              << "02-777" << QByteArray("[WebConf]\nopPhone=02-777\n");
    // An append needs more than the slack of the file's last page to meet the full disk.
    const QString longer = QStringLiteral("3호 안건") + QString(6000, QLatin1Char('.'));
    // Results are joined without a separator, so the expected file is the two texts end to end;
    // the trace log row below ends each line with CR LF.
    QTest::newRow("vote results, appended")
        << Writer::VoteResults << "2호 안건" << longer << Cp949::encode(QStringLiteral("2호 안건") + longer);
    QTest::newRow("trace log, appended") << Writer::TraceLog << "R: 10:00:00 first" << longer
                                         << "R: 10:00:00 first\r\n" + Cp949::encode(longer) + "\r\n";
    QTest::newRow("saved log") << Writer::SavedLog << "RECV : 첫째"
                               << "RECV : 둘째" << Cp949::encode(QStringLiteral("RECV : 둘째\r\n"));
}

// One writer goes through three writes to the same path: with room, on a full disk, and again
// after space is freed. The last shows that a failure does not block later saves.
void TstFileWrites::fullDiskKeepsTheOldFile()
{
    QFETCH(Writer, writer);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QByteArray, written);
    SmallDisk disk;
    if (!disk.mounted()) QSKIP(disk.skipReason());

    const Outcome saved = write(writer, disk.path(), first);
    QVERIFY2(saved.error.isEmpty(), qPrintable(saved.error));
    const QByteArray old = readAll(saved.path);
    // An empty old file would let the later comparison pass without proving much.
    QVERIFY(!old.isEmpty());

    // fill() leaves a file named "filler", which the directory listing below allows for.
    QVERIFY(disk.fill());
    const Outcome failed = write(writer, disk.path(), second);
    QCOMPARE(failed.path, saved.path);
    QVERIFY2(failed.error.contains(QDir::toNativeSeparators(failed.path)), qPrintable(failed.error));
    QCOMPARE(readAll(saved.path), old);
    // Nothing half-made is left beside it.
    QStringList files = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    // The listing includes hidden files, so a leftover temporary with a leading dot would show as
    // well. Both lists are sorted alike, so order plays no part.
    QStringList expected{QFileInfo(saved.path).fileName(), QStringLiteral("filler")};
    expected.sort();
    QCOMPARE(files, expected);

    // 32 KiB is ample: the longest second text is a little over 6000 bytes.
    QVERIFY(disk.freeUp(32 * 1024));
    const Outcome again = write(writer, disk.path(), second);
    QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
    // For an appending writer this also shows that the failed attempt added nothing: the second
    // text is there once.
    QCOMPARE(readAll(saved.path), written);
}

void TstFileWrites::appendThatDoesNotFitLeavesNoHalfBlock_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("vote results") << Writer::VoteResults;
    QTest::newRow("trace log") << Writer::TraceLog;
}

void TstFileWrites::appendThatDoesNotFitLeavesNoHalfBlock()
{
    QFETCH(Writer, writer);
    // Guards the data table: a cut-off block is a matter for writers that append.
    QVERIFY(appends(writer));
    SmallDisk disk;
    if (!disk.mounted()) QSKIP(disk.skipReason());
    // Puts a complete block in the file first, so there is something the failed append could
    // damage.
    const Outcome saved = write(writer, disk.path(), QStringLiteral("지난 결과"));
    QVERIFY2(saved.error.isEmpty(), qPrintable(saved.error));
    const QByteArray old = readAll(saved.path);

    // Room for part of the block only: what fits must not stay as a block cut short.
    QVERIFY(disk.fill());
    QVERIFY(disk.freeUp(8 * 1024));
    // One byte per "x" makes 40960 bytes against 8192 free, so the start of the block could reach
    // the disk before the write fails. The file must still end up as it was.
    const Outcome failed = write(writer, disk.path(), QString(40 * 1024, QLatin1Char('x')));
    QVERIFY2(failed.error.contains(QDir::toNativeSeparators(saved.path)), qPrintable(failed.error));
    QCOMPARE(readAll(saved.path), old);
}

QTEST_GUILESS_MAIN(TstFileWrites)
#include "tst_file_writes.moc"
