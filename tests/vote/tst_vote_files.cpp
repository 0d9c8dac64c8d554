// Vote question sets kept as .vote files: the exact bytes written, what loading
// places into the fields, which titles may name a file, where the files live and
// what the setup dialog lets through to the bridge.
#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "base/TextUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallDisk.h"
#include "vote/VoteFile.h"
#include "vote/VoteFolder.h"
#include "vote/VoteSetup.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Puts the answers into the slots from the first on. A shorter list leaves the later slots at
// VoteForm's default, and entries beyond kSlots are dropped, so a row here can never index past
// the answers.
VoteForm form(const QString &question, const QStringList &answers)
{
    VoteForm f;
    f.question = question;
    for (int i = 0; i < answers.size() && i < VoteForm::kSlots; ++i)
        f.answers[size_t(i)] = answers.at(i);
    return f;
}

// A file that cannot be opened yields a marker text instead of empty bytes, so a missing file
// never compares equal to an expected empty one and the failure output shows what happened.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// QVERIFY returns from the enclosing function on failure, which is why this helper is void. It
// leaves only the helper; the calling test is marked failed but goes on. The bytes are on disk
// when it returns, because the QFile closes as it goes out of scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Flattens a form to the question followed by the answers in slot order, the layout of the
// ten-entry expected lists, so one QCOMPARE covers all fields and names the first index that
// differs.
QStringList fields(const VoteForm &f)
{
    QStringList out{f.question};
    for (const QString &a : f.answers)
        out << a;
    return out;
}

} // namespace

// Lets a whole VoteForm travel as a test data column: the unsendable texts table adds a VoteForm
// column and fetches it back by type. It has to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(VoteForm)

class TstVoteFiles : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. Test mode moves QStandardPaths to separate locations, so the
    // fallback test below creates its data folder there and not among the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void saveWritesTenLines_data();
    void saveWritesTenLines();
    void savingTwiceReplaces();
    void loadPlacesTheLines_data();
    void loadPlacesTheLines();
    void loadReadsOnlyTheStartOfAHugeFile();
    void loadRefusals_data();
    void loadRefusals();
    void titles_data();
    void titles();
    void unsendableTextsAreRefused_data();
    void unsendableTextsAreRefused();
    void loadRefusesControlCharacters_data();
    void loadRefusesControlCharacters();
    void chooserListsVoteFilesOfTheFolder();
    void unwritableProgramFolderFallsBackToDataFolder();
    void failedWriteLeavesTheOldFile();
};

void TstVoteFiles::saveWritesTenLines_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QByteArray>("utf8"); // the expected file, before conversion to CP949

    // Each answer line ends in one extra blank before the CR LF and the question line does not.
    // The unused second slot therefore becomes a line holding a single blank, and all nine slots
    // are written even when the last filled one is slot 3.
    QTest::newRow("answers 1 and 3")
        << QStringLiteral("안건에 찬성하십니까?")
        << QStringList{QStringLiteral("찬성"), "", QStringLiteral("반대")}
        << QByteArray("안건에 찬성하십니까?\r\n찬성 \r\n \r\n반대 \r\n \r\n \r\n \r\n \r\n \r\n \r\n");
    // Nothing is trimmed on the way to the file: three typed blanks plus the added one give a line
    // of four blanks.
    QTest::newRow("blanks kept as typed")
        << QStringLiteral("  질문  ") << QStringList{" a ", "   "}
        << QByteArray("  질문  \r\n a  \r\n    \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n");
    // A line break typed in the question would start an eleventh line.
    QTest::newRow("line breaks in the question become blanks")
        << QStringLiteral("첫줄\r\n둘째줄\n셋째\r끝") << QStringList{QStringLiteral("예")}
        << QByteArray("첫줄 둘째줄 셋째 끝\r\n예 \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n");
}

// Expected texts are kept as UTF-8 and converted to CP949 before the comparison, so the check is
// on the bytes in the file. The title is passed with blanks around it, and the file must carry the
// trimmed name.
void TstVoteFiles::saveWritesTenLines()
{
    QFETCH(QString, question);
    QFETCH(QStringList, answers);
    QFETCH(QByteArray, utf8);
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, dir.path());
    QVERIFY(setup.save(form(question, answers), QStringLiteral(" 정기총회 ")));
    QVERIFY(dialogs.errors.isEmpty());
    const QByteArray bytes = readAll(dir.filePath(QStringLiteral("정기총회.vote")));
    QCOMPARE(bytes, Cp949::encode(QString::fromUtf8(utf8)));
    // Question plus nine answers, each line ended, the last one too. A break left inside the
    // question would raise this count.
    QCOMPARE(bytes.count("\r\n"), 10);
}

// The second form has a shorter answer list, so a "b" left over from the first save would show up
// in slot 2. The listing also proves that replacing leaves no second .vote file behind.
void TstVoteFiles::savingTwiceReplaces()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, dir.path());
    QVERIFY(setup.save(form("first", {"a", "b"}), "t"));
    QVERIFY(setup.save(form("second", {"c"}), "t"));
    QCOMPARE(readAll(dir.filePath("t.vote")),
             QByteArray("second\r\nc \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n"));
    QCOMPARE(setup.files(), QStringList{"t.vote"});
}

void TstVoteFiles::loadPlacesTheLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected"); // question, then answers 1 to 9

    // Has to match the form the test function below passes to load(), since expected entries such
    // as "o2" stand for fields the file did not touch.
    const QStringList before{"old question", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"};
    // A line with a single blank is still a line and overwrites the old answer. The blank added on
    // saving is not removed on loading, so "a1" comes back as "a1 ".
    QTest::newRow("saved with answers 1 and 3 fills all nine")
        << QByteArray("q\r\na1 \r\n \r\na3 \r\n \r\n \r\n \r\n \r\n \r\n \r\n")
        << QStringList{"q", "a1 ", " ", "a3 ", " ", " ", " ", " ", " ", " "};
    // Only lines present in the file replace fields: two lines set the question and answer 1, and
    // answers 2 to 9 stay as they were.
    QTest::newRow("short file keeps the rest")
        << QByteArray("q\r\na1 \r\n")
        << QStringList{"q", "a1 ", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"};
    QTest::newRow("empty file changes nothing") << QByteArray() << before;
    // CR LF counts as one break, so the LF after it makes an empty line of its own: q, a1, b2,
    // empty, d4. The empty line clears answer 3, and the last line counts although no break ends
    // it.
    QTest::newRow("lone CR and lone LF split lines")
        << QByteArray("q\ra1\nb2\r\n\nd4")
        << QStringList{"q", "a1", "b2", "", "d4", "o5", "o6", "o7", "o8", "o9"};
    // A break ends a line and does not open another. The single empty line clears the question,
    // and answer 1 keeps its old value.
    QTest::newRow("one line break only: one empty line")
        << QByteArray("\r\n") << QStringList{"", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"};
    // Eleven lines for ten fields: "q1" is the question, "q2" to "8" fill answers 1 to 9, and the
    // line "9" is ignored.
    QTest::newRow("more than ten lines: the first ten")
        << QByteArray("q1\r\nq2\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n")
        << QStringList{"q1", "q2", "1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("Korean in CP949") << Cp949::encode(QStringLiteral("안건\r\n찬성 \r\n"))
                                     << QStringList{QStringLiteral("안건"),
                                                    QStringLiteral("찬성 "),
                                                    "o2",
                                                    "o3",
                                                    "o4",
                                                    "o5",
                                                    "o6",
                                                    "o7",
                                                    "o8",
                                                    "o9"};
}

// load() takes the form shown so far as its starting point and returns the merged one, which is
// why the old values are handed in rather than set on the setup object.
void TstVoteFiles::loadPlacesTheLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    writeBytes(dir.filePath("x.vote"), file);
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, dir.path());
    const VoteForm before = form("old question", {"o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"});
    QCOMPARE(fields(setup.load("x.vote", before)), expected);
}

// The file is four times the read limit and holds no line break, so the whole of it would be the
// question. What arrives must be cut to exactly kQuestionMax characters.
void TstVoteFiles::loadReadsOnlyTheStartOfAHugeFile()
{
    QTemporaryDir dir;
    QByteArray huge(VoteFile::kReadLimit * 4, 'x'); // one endless line
    writeBytes(dir.filePath("big.vote"), huge);
    ScriptedDialogs dialogs;
    const VoteForm loaded = VoteSetup(dialogs, dir.path()).load("big.vote", {});
    QCOMPARE(loaded.question.size(), VoteForm::kQuestionMax);
}

void TstVoteFiles::loadRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "gone.vote";
    QTest::newRow("a path, not a name") << "../x.vote";
    QTest::newRow("a folder") << "sub.vote";
}

// The setup works in "inner" while x.vote lies one level above. "../x.vote" therefore names a file
// that really exists, and its refusal cannot be mistaken for the missing file case.
void TstVoteFiles::loadRefusals()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub.vote");
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, dir.path() + "/inner");
    QDir(dir.path()).mkdir("inner");
    // A folder with the right suffix inside the working folder: existence and name alone must not
    // be enough to load.
    QDir(dir.path()).mkdir("inner/sub.vote");
    writeBytes(dir.filePath("x.vote"), "outside\r\n");
    try {
        setup.load(name, form("keep", {}));
        QFAIL("loaded");
    } catch (const ConsoleError &e) {
        // All three refusals surface as the same kind of error, thrown rather than shown through
        // the dialogs object.
        QCOMPARE(e.kind(), ConsoleError::Kind::InOut);
    }
    // No choice at all (an empty chooser) loads nothing and changes nothing.
    QCOMPARE(setup.load(QString(), form("keep", {})).question, QStringLiteral("keep"));
}

void TstVoteFiles::titles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file"); // empty: refused
    const QString blank = QStringLiteral("투표제목을 입력하세요!!");
    QTest::newRow("plain") << QStringLiteral("정기총회") << QStringLiteral("정기총회.vote");
    QTest::newRow("trimmed") << QStringLiteral("  회의 1  ") << QStringLiteral("회의 1.vote");
    // The suffix is appended to the whole title, so a dot inside is kept and "v1.2" does not lose
    // its ".2".
    QTest::newRow("a dot inside") << "v1.2"
                                  << "v1.2.vote";
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("blanks only") << "   " << QString();
    QTest::newRow("slash") << "a/b" << QString();
    QTest::newRow("backslash") << "a\\b" << QString();
    QTest::newRow("parent") << ".." << QString();
    // Two dots in a row are refused wherever they stand, while the single dot in "v1.2" passes.
    QTest::newRow("parent inside") << "a..b" << QString();
    QTest::newRow("hidden") << ".vote" << QString();
    // The tab sits between letters, so trimming cannot remove it and the control character check
    // has to catch it.
    QTest::newRow("control character") << QStringLiteral("a\tb") << QString();
    QTest::newRow("delete character") << QStringLiteral("a\x7f") << QString();
}

// The vote folder is nested one level down so that the outer folder can show whether a title led a
// file out of it. An accepted title yields exactly one listed file and no error box; a refused one
// yields one box and no file in either place.
void TstVoteFiles::titles()
{
    QFETCH(QString, title);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("inner");
    const QString folder = dir.filePath("inner");
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, folder);
    const bool saved = setup.save(form("q", {"a"}), title);
    QCOMPARE(saved, !file.isEmpty());
    if (saved) {
        QVERIFY(dialogs.errors.isEmpty());
        QCOMPARE(setup.files(), QStringList{file});
    } else {
        QCOMPARE(dialogs.errors.size(), 1);
        // A title that is blank after trimming gets its own exact text, asking for a title. For
        // the other refusals only the mention of the title field is fixed.
        if (TextUtil::trimmed(title).isEmpty())
            QCOMPARE(dialogs.errors.at(0), QStringLiteral("투표제목을 입력하세요!!"));
        else
            QVERIFY(dialogs.errors.at(0).contains(QStringLiteral("투표제목")));
        QVERIFY(setup.files().isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }
}

void TstVoteFiles::unsendableTextsAreRefused_data()
{
    QTest::addColumn<VoteForm>("form");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("question") << form("a~b", {"x"})
                              << QStringLiteral("질문내용에 '~' 문자는 사용할 수 없습니다.");
    // The number in the message is the slot, counted from 1, not the position among the filled
    // answers: the second answer is empty and the third is still called 3.
    QTest::newRow("answer 3") << form("q", {"x", "", "~"})
                              << QStringLiteral("답변 3에 '~' 문자는 사용할 수 없습니다.");
    QTest::newRow("answer 9") << form("q", {"", "", "", "", "", "", "", "", "~9"})
                              << QStringLiteral("답변 9에 '~' 문자는 사용할 수 없습니다.");
    QTest::newRow("clean") << form("q", {"x"}) << QString();
    // A pasted ETX would end the configuration request on the bridge, losing the answers.
    QTest::newRow("ETX in the question") << form("q\x03", {"x"})
                                         << QStringLiteral("질문내용에 제어 문자는 사용할 수 없습니다.");
    QTest::newRow("STX in answer 2") << form("q", {"x", "\x02y"})
                                     << QStringLiteral("답변 2에 제어 문자는 사용할 수 없습니다.");
    QTest::newRow("TAB in answer 1") << form("q", {"a\tb"})
                                     << QStringLiteral("답변 1에 제어 문자는 사용할 수 없습니다.");
    QTest::newRow("DEL in an answer left blank otherwise") << form("q", {"x", "", "", "\x7f"})
                                                           << QStringLiteral("답변 4에 제어 문자는 사용할 수 없습니다.");
    // The question holds both a control character and a tilde, and answer 1 a tilde as well. One
    // message comes out: the question goes before the answers, and the tilde before the control
    // character.
    QTest::newRow("the first field found is named") << form("q\x01~", {"~"})
                                                    << QStringLiteral("질문내용에 '~' 문자는 사용할 수 없습니다.");
    // CR and LF are control characters too, but in the question they are let through because they
    // are turned into blanks later.
    QTest::newRow("line breaks become blanks") << form("a\r\nb\nc\rd", {"x"}) << QString();
    QTest::newRow("Korean") << form(QStringLiteral("정기총회 안건"), {QStringLiteral("찬성")}) << QString();
}

// Feeds the same form to accept() and save(), which have to agree. The fetched variable is named
// form and hides the helper of that name inside this function.
void TstVoteFiles::unsendableTextsAreRefused()
{
    QFETCH(VoteForm, form);
    QFETCH(QString, error);
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, dir.path());
    QCOMPARE(setup.accept(form), error.isEmpty());
    QCOMPARE(setup.save(form, "t"), error.isEmpty());
    QCOMPARE(setup.files().isEmpty(), !error.isEmpty());
    // One box from accept() and one from save(), hence the same text twice.
    if (!error.isEmpty()) QCOMPARE(dialogs.errors, (QStringList{error, error}));
}

void TstVoteFiles::loadRefusesControlCharacters_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field"); // empty: loaded
    // The literal is split after \x03 because a hex escape takes every hex digit that follows;
    // written together, the "2" would become part of the character code.
    QTest::newRow("ETX in answer 2") << QByteArray("q\r\na1 \r\na\x03" "2 \r\n") << QStringLiteral("답변 2");
    QTest::newRow("STX in the question") << QByteArray("\x02q\r\na1 \r\n") << QStringLiteral("질문내용");
    // The bad character is in the tenth line, so the check has to reach the last slot.
    QTest::newRow("TAB in answer 9")
        << QByteArray("q\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\t \r\n") << QStringLiteral("답변 9");
    QTest::newRow("DEL in Korean text") << Cp949::encode(QStringLiteral("안건\r\n찬\x7f성 \r\n")) << QStringLiteral("답변 1");
    // The length is passed along because a QByteArray built from the bare literal would end at the
    // zero byte.
    QTest::newRow("a zero byte is a blank, as typed") << QByteArray("q\0q\r\na1 \r\n", 11) << QString();
}

// One body serves both outcomes: an empty field column means that load() must return, a filled one
// that it must throw. Each branch first checks that it is the expected one, so neither a missing
// nor a surprising error passes.
void TstVoteFiles::loadRefusesControlCharacters()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QTemporaryDir dir;
    writeBytes(dir.filePath("x.vote"), file);
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, dir.path());
    const VoteForm before = form("old question", {"o1"});
    try {
        const VoteForm loaded = setup.load("x.vote", before);
        QVERIFY2(field.isEmpty(), "loaded");
        // The zero byte shows as a blank in the question as it would be sent.
        QCOMPARE(loaded.wireQuestion(), QStringLiteral("q q"));
    } catch (const ConsoleError &e) {
        QVERIFY2(!field.isEmpty(), qPrintable(e.message()));
        QCOMPARE(e.kind(), ConsoleError::Kind::InOut);
        // The box opens with the name of the offending field and also names the file, so the user
        // knows which line of which file to mend.
        QVERIFY2(e.boxText().startsWith(field + QStringLiteral("에 제어 문자는 사용할 수 없습니다.")),
                 qPrintable(e.boxText()));
        QVERIFY(e.boxText().contains(QStringLiteral("x.vote")));
    }
}

// The suffix is matched without regard to case. Hidden files, other suffixes, a .vote followed by
// .bak and a folder named like a vote file stay out of the list.
void TstVoteFiles::chooserListsVoteFilesOfTheFolder()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("a.vote"), "q\r\n");
    writeBytes(dir.filePath("B.VOTE"), "q\r\n");
    writeBytes(dir.filePath(".hidden.vote"), "q\r\n");
    writeBytes(dir.filePath("notes.txt"), "q\r\n");
    writeBytes(dir.filePath("a.vote.bak"), "q\r\n");
    QDir(dir.path()).mkdir("folder.vote");
    ScriptedDialogs dialogs;
    QStringList listed = VoteSetup(dialogs, dir.path()).files();
    // Sorted here so the test does not depend on the order files() returns. The sort is case
    // sensitive, so "B" comes before "a".
    listed.sort();
    QCOMPARE(listed, (QStringList{"B.VOTE", "a.vote"}));
}

// choose() returns a folder with a trailing slash: the given one if a file can be written there,
// else the data folder, which must exist afterwards.
void TstVoteFiles::unwritableProgramFolderFallsBackToDataFolder()
{
    QTemporaryDir dir;
    QCOMPARE(VoteFolder::choose(dir.path()), dir.path() + "/");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/";
    QCOMPARE(VoteFolder::choose(dir.filePath("no-such-folder")), data);
    QVERIFY(QDir(data).exists());
    // Nothing is left behind by trying the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A folder that is there but takes no file: a read-only mount, which root cannot
    // write either (permission bits alone would not stop it).
    SmallDisk disk;
    // Skipping ends the function here, but the checks above have already run, so the missing
    // folder case is covered without root as well.
    if (!disk.mounted()) QSKIP(disk.skipReason());
    QVERIFY(disk.makeReadOnly());
    QCOMPARE(VoteFolder::choose(disk.path()), data);
}

// The first save must happen while the disk is still writable, as it creates the file whose
// survival is tested. The old bytes are read before the remount and compared again after the
// failed save.
void TstVoteFiles::failedWriteLeavesTheOldFile()
{
    SmallDisk disk;
    if (!disk.mounted()) QSKIP(disk.skipReason());
    ScriptedDialogs dialogs;
    VoteSetup setup(dialogs, disk.path());
    QVERIFY(setup.save(form("q", {"a"}), "t"));
    const QString path = VoteFolder::fileFor(disk.path(), "t");
    const QByteArray old = readAll(path);
    QCOMPARE(old, QByteArray("q\r\na \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n"));
    // The folder turns read-only (a full or failing disk): the save panel's "저장" is
    // an in/out error naming the file, and the file keeps its old question.
    QVERIFY(disk.makeReadOnly());
    try {
        // A failed write throws, unlike a refused title or text, which makes save() return false
        // after an error box.
        setup.save(form("new question", {"b"}), "t");
        QFAIL("saved into a read-only folder");
    } catch (const ConsoleError &e) {
        QCOMPARE(e.kind(), ConsoleError::Kind::InOut);
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
    QCOMPARE(readAll(path), old);
    QCOMPARE(setup.files(), QStringList{"t.vote"});
}

// Runs the tests under a QCoreApplication, so no display is needed; the dialogs are scripted
// objects.
QTEST_GUILESS_MAIN(TstVoteFiles)
#include "tst_vote_files.moc"
