// The settings file: what each value reads as, what an unusable one falls back to
// (and that the log says so), and that writing the phone keeps the operator's file:
// its other bytes, its encoding, and no line a pasted phone could smuggle in.
#include "base/Cp949.h"
#include "startup/Settings.h"
#include "support/SessionFixture.h"
#include "support/SmallDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The text is written without the Text flag, so CR and LF reach the disk as given. The QFile
// closes as the function returns, before a Settings reads the path. The directory object must
// outlive that use, because it deletes its contents when it goes.
QString writeIni(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("orvanta-console.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

// For a path the test already has. Truncate drops the old content, so nothing of a longer file is
// left behind the new text.
void writeIniAt(const QString &path, const QByteArray &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

// Returns the raw bytes, so comparisons see line ends, encoding and byte-order mark. A file that
// cannot be opened reads as empty, the same as an empty one.
QByteArray readIni(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

// Writes small ini files byte by byte, reads them through Settings, and compares the values, the
// list of problems and, after setOpPhone, the bytes on disk. Most tests are a table of rows and a
// short body that runs once for each row. A file is re-read through a fresh Settings object, so
// what is checked is what reached the disk and not a value held in memory. The later tests go
// through ConsoleCore and the operator line, to see which problems reach a dialog and whether the
// line is still dialled.
class TstSettings : public QObject
{
    Q_OBJECT
private slots:
    void valuesAndFallbacks_data();
    void valuesAndFallbacks();
    void silenceTimeoutIsKeptInRange_data();
    void silenceTimeoutIsKeptInRange();
    void sectionHeaders_data();
    void sectionHeaders();
    void brokenHeaderIsOneBoxAtStartUp();
    void writingThePhoneKeepsTheFile_data();
    void writingThePhoneKeepsTheFile();
    void phoneRoundTripsExactlyAsTyped();
    void phoneTheFileCannotHoldIsRefused_data();
    void phoneTheFileCannotHoldIsRefused();
    void lineConnectReportsASettingsFileItCannotWrite();
    void fileBesideTheProgramWinsElseTheUsersPlace();
};

void TstSettings::valuesAndFallbacks_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("problems");
    QTest::addColumn<int>("silenceMs");
    // An empty ini column means that no file is made. The defaults then apply without a problem
    // being noted: a missing value is not a wrong one.
    QTest::newRow("no file") << QByteArray() << "" << "127.0.0.1" << 7100 << "http://127.0.0.1/" << 10000 << 0 << 30000;
    QTest::newRow("all given") << QByteArray("[WebConf]\nopPhone=010-1234-5678\n[Bridge]\nHost=10.1.2.3\nPort=7200\n"
                                             "[Directory]\nUrl=http://dir.example/\nTimeoutMs=2500\n")
                               << "010-1234-5678" << "10.1.2.3" << 7200 << "http://dir.example/" << 2500 << 0 << 30000;
    // Qt's own QSettings would split this value at the comma into a string list.
    QTest::newRow("a comma is part of the phone") << QByteArray("[WebConf]\nopPhone=010,5555\n") << "010,5555"
                                                  << "127.0.0.1" << 7100 << "http://127.0.0.1/" << 10000 << 0 << 30000;
    // The value ends before the blanks that lead up to the ";", so the host is the bare address
    // and the port still converts.
    QTest::newRow("comments after values") << QByteArray("; deployment\n[Bridge]\nHost=10.0.0.9   ; the bridge\n"
                                                         "Port=7300 ; its port\n")
                                           << "" << "10.0.0.9" << 7300 << "http://127.0.0.1/" << 10000 << 0 << 30000;
    // The host has to be an IPv4 address: a name, or the IPv6 address in the next row, is noted
    // once and replaced by the default.
    QTest::newRow("host name, not an address") << QByteArray("[Bridge]\nHost=bridge.local\n") << "" << "127.0.0.1"
                                               << 7100 << "http://127.0.0.1/" << 10000 << 1 << 30000;
    QTest::newRow("IPv6 address") << QByteArray("[Bridge]\nHost=::1\n") << "" << "127.0.0.1" << 7100
                                  << "http://127.0.0.1/" << 10000 << 1 << 30000;
    // The range has to be checked before narrowing: cut to 16 bits, 70000 would pass as port 4464.
    QTest::newRow("port out of range") << QByteArray("[Bridge]\nPort=70000\n") << "" << "127.0.0.1" << 7100
                                       << "http://127.0.0.1/" << 10000 << 1 << 30000;
    // Two unusable values count as two problems, and each falls back by itself.
    QTest::newRow("port not a number, bad time-out")
        << QByteArray("[Bridge]\nPort=abc\n[Directory]\nTimeoutMs=-5\n") << "" << "127.0.0.1" << 7100
        << "http://127.0.0.1/" << 10000 << 2 << 30000;
    QTest::newRow("keys and sections in another case") << QByteArray("[bridge]\nhost=10.9.9.9\n") << "" << "10.9.9.9"
                                                       << 7100 << "http://127.0.0.1/" << 10000 << 0 << 30000;
    // The CR belongs to the line end; left on the value, it would become part of the phone.
    QTest::newRow("CR LF lines") << QByteArray("[WebConf]\r\nopPhone=02-555\r\n") << "02-555" << "127.0.0.1" << 7100
                                 << "http://127.0.0.1/" << 10000 << 0 << 30000;
    QTest::newRow("silence given") << QByteArray("[Bridge]\nSilenceTimeoutMs=45000\n") << "" << "127.0.0.1" << 7100
                                   << "http://127.0.0.1/" << 10000 << 0 << 45000;
    // 0 is a value in its own right, kept without a problem, and must not be taken for a missing
    // one and turned into 30000.
    QTest::newRow("silence off") << QByteArray("[Bridge]\nSilenceTimeoutMs=0\n") << "" << "127.0.0.1" << 7100
                                 << "http://127.0.0.1/" << 10000 << 0 << 0;
    QTest::newRow("silence negative") << QByteArray("[Bridge]\nSilenceTimeoutMs=-1\n") << "" << "127.0.0.1" << 7100
                                      << "http://127.0.0.1/" << 10000 << 1 << 30000;
    // The digits at the front do not count: "30s" is not read as 30.
    QTest::newRow("silence not a number") << QByteArray("[Bridge]\nSilenceTimeoutMs=30s\n") << "" << "127.0.0.1"
                                          << 7100 << "http://127.0.0.1/" << 10000 << 1 << 30000;
}

void TstSettings::valuesAndFallbacks()
{
    QFETCH(QByteArray, ini);
    QTemporaryDir dir;
    // For the row without a file the path names something that does not exist, which is not the
    // same case as an empty file.
    const QString path = ini.isEmpty() ? dir.filePath(QStringLiteral("none.ini")) : writeIni(dir, ini);
    Settings s(path);
    QTEST(s.opPhone(), "phone");
    QTEST(s.bridgeHost(), "host");
    QTEST(int(s.bridgePort()), "port");
    QTEST(s.directoryUrl(), "url");
    QTEST(s.directoryTimeoutMs(), "timeoutMs");
    // Only the number of problems is compared here; the silence time-out's rows check their
    // wording.
    QTEST(int(s.problems().size()), "problems");
    QTEST(s.silenceTimeoutMs(), "silenceMs");
}

void TstSettings::silenceTimeoutIsKeptInRange_data()
{
    // The bridge's keep-alive comes every 5 s: a link silent for less than two of them
    // is not lost, and an hour is the longest wait that still means something.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("problem"); // the log's line; empty: none
    // Builds the whole log line expected: the text as it stood in the file, the reason, and the
    // value used instead. The reason brings its own Korean particle, so the pattern has no blank
    // between %1 and %2.
    auto read = [](const char *text, const char *how, int used) {
        return QStringLiteral("설정 파일의 [Bridge] SilenceTimeoutMs 값 \"%1\"%2 %3을(를) 사용합니다.")
            .arg(QString::fromUtf8(text), QString::fromUtf8(how), QString::number(used));
    };
    QTest::newRow("0: never") << "0" << 0 << QString();
    QTest::newRow("normal") << "45000" << 45000 << QString();
    // Both ends of the range are allowed: 10000 and 3600000 pass unchanged, while 9999 and 3600001
    // are moved to the nearer end and logged.
    QTest::newRow("two keep-alives") << "10000" << 10000 << QString();
    QTest::newRow("an hour") << "3600000" << 3600000 << QString();
    QTest::newRow("tiny") << "1" << 10000 << read("1", "은(는) 너무 짧아", 10000);
    QTest::newRow("one keep-alive") << "5000" << 10000 << read("5000", "은(는) 너무 짧아", 10000);
    QTest::newRow("just under two keep-alives") << "9999" << 10000 << read("9999", "은(는) 너무 짧아", 10000);
    QTest::newRow("just over an hour") << "3600001" << 3600000 << read("3600001", "은(는) 너무 길어", 3600000);
    QTest::newRow("largest int") << "2147483647" << 3600000 << read("2147483647", "은(는) 너무 길어", 3600000);
    // Too big for an integer type, yet still a number: it is cut to an hour like other long waits,
    // not sent to the default as unreadable.
    QTest::newRow("beyond any integer") << "99999999999999999999999" << 3600000
                                        << read("99999999999999999999999", "은(는) 너무 길어", 3600000);
    // A negative number is unusable rather than too short, so it gives the default 30000 and not
    // the lower limit of 10000.
    QTest::newRow("negative") << "-1" << 30000 << read("-1", "을(를) 쓸 수 없어", 30000);
    QTest::newRow("smallest int") << "-2147483648" << 30000 << read("-2147483648", "을(를) 쓸 수 없어", 30000);
    QTest::newRow("not a number") << "30s" << 30000 << read("30s", "을(를) 쓸 수 없어", 30000);
    QTest::newRow("digits apart") << "30 000" << 30000 << read("30 000", "을(를) 쓸 수 없어", 30000);
}

void TstSettings::silenceTimeoutIsKeptInRange()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    Settings s(writeIni(dir, "[Bridge] ; the bridge\nSilenceTimeoutMs=" + text.toUtf8() + "\n"));
    QTEST(s.silenceTimeoutMs(), "ms");
    // Comparing the whole list also proves that nothing else was logged, for instance about the
    // comment behind the header.
    QCOMPARE(s.problems(), problem.isEmpty() ? QStringList() : QStringList{problem});
}

void TstSettings::sectionHeaders_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("named"); // the one problem, naming the line; empty: none
    QTest::addColumn<bool>("boxed");    // it is also the start-up box's
    const QByteArray bridge("Host=10.0.0.9\nPort=7300\n");
    QTest::newRow("comment with ;") << "[Bridge]   ; the bridge control server\n" + bridge << "" << "10.0.0.9" << 7300
                                    << "" << false;
    QTest::newRow("comment with #") << "[Bridge] # the bridge\n" + bridge << "" << "10.0.0.9" << 7300 << "" << false;
    // The header ends at its first "]"; looking for the last one on the line would take in the
    // comment.
    QTest::newRow("comment naming a section") << "[Bridge] ; not [Directory]\n" + bridge << "" << "10.0.0.9" << 7300
                                              << "" << false;
    QTest::newRow("blanks and tabs around") << " \t[ Bridge ] \t\n" + bridge << "" << "10.0.0.9" << 7300 << ""
                                            << false;
    QTest::newRow("LF") << QByteArray("[WebConf] ; op\nopPhone=02-555\n[Bridge] ; b\nHost=10.0.0.9\n") << "02-555"
                        << "10.0.0.9" << 7100 << "" << false;
    QTest::newRow("CR LF") << QByteArray("[WebConf] ; op\r\nopPhone=02-555\r\n[Bridge] ; b\r\nHost=10.0.0.9\r\n")
                           << "02-555" << "10.0.0.9" << 7100 << "" << false;
    // A lone CR ends a line too. Read as LF only, the file would be one long line, and the first
    // ";" would hide the rest of it.
    QTest::newRow("CR alone") << QByteArray("[WebConf] ; op\ropPhone=02-555\r[Bridge] ; b\rHost=10.0.0.9\r") << "02-555"
                              << "10.0.0.9" << 7100 << "" << false;
    QTest::newRow("CR alone, no end on the last line") << QByteArray("[WebConf]\ropPhone=02-555\r[Bridge]\rPort=7300")
                                                       << "02-555" << "127.0.0.1" << 7300 << "" << false;
    // A broken header's values belong to no section: not to the one above it either.
    QTest::newRow("header never closed") << "[WebConf]\nopPhone=02-555\n[Bridge ; the bridge\n" + bridge << "02-555"
                                         << "127.0.0.1" << 7100 << "3번째 줄 \"[Bridge ; the bridge\"" << true;
    QTest::newRow("words after the header") << "[WebConf]\n[Bridge] port 7300\nopPhone=02-555\n" + bridge << ""
                                            << "127.0.0.1" << 7100 << "2번째 줄 \"[Bridge] port 7300\"" << true;
    QTest::newRow("no name") << "[]\n" + bridge << "" << "127.0.0.1" << 7100 << "1번째 줄 \"[]\"" << true;
    // The control character makes the header a broken one, and the message shows "?" in its place
    // so that it does not reach the log or the box.
    QTest::newRow("control character in the line shown as ?")
        << "[Bridge]\x01\n" + bridge << "" << "127.0.0.1" << 7100 << "1번째 줄 \"[Bridge]?\"" << true;
    // A bad key line costs only itself: the port on the next line is still read, and the problem
    // goes to the log without a box.
    QTest::newRow("key line without =") << QByteArray("[Bridge]\nHost 10.0.0.9\nPort=7300\n") << "" << "127.0.0.1"
                                        << 7300 << "2번째 줄 \"Host 10.0.0.9\"" << false;
    // The line is quoted without its leading blanks and without its CR.
    QTest::newRow("nothing before =") << QByteArray("[Bridge]\r\n  =10.0.0.9\r\nPort=7300\r\n") << "" << "127.0.0.1"
                                      << 7300 << "2번째 줄 \"=10.0.0.9\"" << false;
}

void TstSettings::sectionHeaders()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, named);
    QFETCH(bool, boxed);
    QTemporaryDir dir;
    Settings s(writeIni(dir, ini));
    QTEST(s.opPhone(), "phone");
    QTEST(s.bridgeHost(), "host");
    QTEST(int(s.bridgePort()), "port");
    const QStringList problems = s.problems();
    // One broken header gives one problem, however many values are lost below it.
    QCOMPARE(problems.size(), named.isEmpty() ? 0 : 1);
    if (!named.isEmpty()) QVERIFY2(problems.at(0).contains(named), qPrintable(problems.at(0)));
    if (boxed) {
        // The box has to name the file as well as the line, so that the operator knows what to
        // open.
        QVERIFY2(s.startupError().contains(named) && s.startupError().contains(s.path()),
                 qPrintable(s.startupError()));
    } else {
        QCOMPARE(s.startupError(), QString());
    }
}

void TstSettings::brokenHeaderIsOneBoxAtStartUp()
{
    // Delivered builds show no log: of everything wrong in the file, the broken headers
    // reach the operator, all in one box that names the first.
    QTemporaryDir dir;
    const QString path =
        writeIni(dir, "[WebConf]\nopPhone=1\n[Bridge\nHost=10.0.0.9\n[Directory] Url\n[Bridge]\nPort=abc\n");
    ScriptedDialogs dialogs;
    Settings settings(path);
    ConsoleCore core(dialogs, settings, true);
    // The lines are there before anything is reported: the core logs the problems while it is
    // being built.
    QCOMPARE(core.log.lines().size(), 3); // Port, and the two headers
    core.reportSettingsError();
    // Shows the pending box now, since this test does not run the event loop.
    core.reporter.flush();
    QCOMPARE(dialogs.errorBoxes.size(), 1);
    const QString box = dialogs.errorBoxes.at(0);
    QVERIFY2(box.startsWith(QStringLiteral("입출력 에러|설정 파일의 3번째 줄 \"[Bridge\"")), qPrintable(box));
    // Two broken headers: the first is quoted and the other is counted as one more.
    QVERIFY2(box.contains(QStringLiteral("1개 더")) && box.contains(path), qPrintable(box));

    // A value that cannot be used is the log's alone.
    writeIniAt(path, "[Bridge] ; the bridge\nPort=abc\nHost 10.0.0.9\n");
    Settings unusable(path);
    ConsoleCore quiet(dialogs, unusable, true);
    // The bad port and the line without "=" are logged; the header with its comment is fine.
    QCOMPARE(quiet.log.lines().size(), 2);
    quiet.reportSettingsError();
    quiet.reporter.flush();
    // Still 1, from the first core: both cores share the dialogs, so a second box would make it 2.
    QCOMPARE(dialogs.errorBoxes.size(), 1);
}

void TstSettings::writingThePhoneKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QByteArray>("after");
    // The comment keeps its column: the new phone is two characters shorter, 6 instead of 8, so
    // two blanks before the ";" become four.
    QTest::newRow("in place, comment kept")
        << QByteArray("; the console's settings\n[WebConf]\nopPhone=010-1111  ; the operator\n\n[Bridge]\nPort=7100\n")
        << "02-777" << QByteArray("; the console's settings\n[WebConf]\nopPhone=02-777    ; the operator\n\n[Bridge]\nPort=7100\n");
    // The new line goes behind the section's last key and before the blank line, so the gap to
    // [Bridge] stays where it was.
    QTest::newRow("added to its section")
        << QByteArray("[WebConf]\nother=1\n\n[Bridge]\nPort=7100\n")
        << "02-777" << QByteArray("[WebConf]\nother=1\nopPhone=02-777\n\n[Bridge]\nPort=7100\n");
    // The section is set off by a blank line and takes the file's CR LF. A file that did not
    // exist, in the next row, gets LF and no blank line at its top.
    QTest::newRow("new section at the end") << QByteArray("[Bridge]\r\nPort=7100\r\n")
                                            << "02-777" << QByteArray("[Bridge]\r\nPort=7100\r\n\r\n[WebConf]\r\nopPhone=02-777\r\n");
    QTest::newRow("no file yet") << QByteArray() << "02-777" << QByteArray("[WebConf]\nopPhone=02-777\n");
    // A file from an editor on the operator's PC: its own encoding and line ends stay,
    // and only the phone's bytes change.
    auto cp949 = [](const char *utf8) { return Cp949::encode(QString::fromUtf8(utf8)); };
    QTest::newRow("CP949 comment stays CP949")
        << cp949("; 관리자 설정\r\n[WebConf]\r\nopPhone=010-1111\r\n") << "02-777"
        << cp949("; 관리자 설정\r\n[WebConf]\r\nopPhone=02-777\r\n");
    QTest::newRow("CP949 comment on the phone's line")
        << cp949("[WebConf]\nopPhone=010-1111 ; 상황실 전화\n") << "02-777"
        << cp949("[WebConf]\nopPhone=02-777   ; 상황실 전화\n");
    // The phone must be written in the file's encoding: UTF-8 bytes here would leave one file in
    // two encodings.
    QTest::newRow("Korean phone into a CP949 file") << cp949("; 관리자\n[WebConf]\nopPhone=1\n") << "내선 777"
                                                    << cp949("; 관리자\n[WebConf]\nopPhone=내선 777\n");
    QTest::newRow("UTF-8 stays UTF-8") << QByteArray("; 관리자 설정\n[WebConf]\nopPhone=010-1111\n") << "내선 777"
                                       << QByteArray("; 관리자 설정\n[WebConf]\nopPhone=내선 777\n");
    // The mark stays the first three bytes and must not hide the header behind it; otherwise a
    // second [WebConf] would be added.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[WebConf]\nopPhone=1\n") << "02-777"
                                     << QByteArray("\xEF\xBB\xBF[WebConf]\nopPhone=02-777\n");
    // These bytes come back unchanged only if the rest of the file is copied as bytes: decoding
    // and encoding it again would replace them.
    QTest::newRow("bytes that are no text") << QByteArray("; \xFF\xFE\x80\n[WebConf]\nopPhone=1\n") << "02-777"
                                            << QByteArray("; \xFF\xFE\x80\n[WebConf]\nopPhone=02-777\n");
    // The phone's line keeps its own LF between CR LF neighbours, and the last line is not given
    // an end it did not have.
    QTest::newRow("mixed line ends, none at the end")
        << QByteArray("[WebConf]\r\nopPhone=1\n[Bridge]\r\nPort=7100") << "02-777"
        << QByteArray("[WebConf]\r\nopPhone=02-777\n[Bridge]\r\nPort=7100");
    // The old last line has to be ended first, or the result would read other=1opPhone=02-777.
    QTest::newRow("added after a last line without its end") << QByteArray("[WebConf]\nother=1") << "02-777"
                                                             << QByteArray("[WebConf]\nother=1\nopPhone=02-777\n");
    QTest::newRow("in place under a header with a comment")
        << QByteArray("[WebConf] ; the operator\nopPhone=1\n[Bridge]\nPort=7100\n") << "02-777"
        << QByteArray("[WebConf] ; the operator\nopPhone=02-777\n[Bridge]\nPort=7100\n");
    // The header has to be recognised in spite of its comment, and the added line takes the CR LF
    // of those around it.
    QTest::newRow("added under a header with a comment, not a second one")
        << QByteArray("[WebConf]   # phone\r\nother=1\r\n\r\n[Bridge]\r\nPort=7100\r\n") << "02-777"
        << QByteArray("[WebConf]   # phone\r\nother=1\r\nopPhone=02-777\r\n\r\n[Bridge]\r\nPort=7100\r\n");
    QTest::newRow("CR alone stays CR alone") << QByteArray("[WebConf] ; op\rother=1\r[Bridge]\rPort=7100") << "02-777"
                                            << QByteArray("[WebConf] ; op\rother=1\ropPhone=02-777\r[Bridge]\rPort=7100");
    // In a CR file the blank line before the new section is a CR as well, hence the two in a row.
    QTest::newRow("new section in a CR file") << QByteArray("[Bridge]\rPort=7100\r") << "02-777"
                                              << QByteArray("[Bridge]\rPort=7100\r\r[WebConf]\ropPhone=02-777\r");
    // The broken line is the operator's to mend: it stays, and the phone goes where it is read.
    QTest::newRow("broken header stays, phone in a section of its own")
        << QByteArray("[WebConf ; op\nopPhone=1\n") << "02-777"
        << QByteArray("[WebConf ; op\nopPhone=1\n\n[WebConf]\nopPhone=02-777\n");
}

void TstSettings::writingThePhoneKeepsTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, phone);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    // For the row without a file the path is left free, so setOpPhone has to create it.
    const QString path = before.isEmpty() ? dir.filePath(QStringLiteral("orvanta-console.ini")) : writeIni(dir, before);
    Settings s(path);
    // An empty string means the phone was written; a refusal or a failure gives a text for the
    // operator.
    QCOMPARE(s.setOpPhone(phone), QString());
    QCOMPARE(readIni(path), after);
    // Read back through a new object, so the phone must come from the file and not from what s
    // remembers.
    QCOMPARE(Settings(path).opPhone(), phone);
}

void TstSettings::phoneRoundTripsExactlyAsTyped()
{
    // The second file's comment holds a quote followed by ";": a quoted phone written
    // before it must not read on into the comment.
    for (const QByteArray &file : {QByteArray("[WebConf]\nopPhone=1\n"), QByteArray("[WebConf]\nopPhone=1 ; say \"hi\"; bye\n")}) {
        QTemporaryDir dir;
        const QString path = writeIni(dir, file);
        // These values would be damaged if written bare: outer blanks are trimmed, ";" starts a
        // comment, and quotes could be taken for quoting. They follow one another in the same
        // file, so each must also replace the one before it completely, down to the empty phone at
        // the end.
        for (const QString &typed : {QStringLiteral(" 031-777 "), QStringLiteral("010;22"), QStringLiteral("010,5555"),
                                     QStringLiteral("\"x\""), QStringLiteral("a\"b"), QStringLiteral("\" ; \""),
                                     QStringLiteral("")}) {
            Settings(path).setOpPhone(typed);
            QCOMPARE(Settings(path).opPhone(), typed);
        }
    }
}

void TstSettings::phoneTheFileCannotHoldIsRefused_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("lineRefused"); // "라인연결" refuses it before sending anything
    const QByteArray file("[WebConf]\nopPhone=010-1\n[Bridge]\nHost=10.0.0.9\n");
    // Written as it stands, the paste would open a second [Bridge] and send the console to another
    // host.
    QTest::newRow("pasted lines") << file << "010-5555-0100\n[Bridge]\nHost=192.0.2.66" << true;
    QTest::newRow("CR alone") << file << "010\r[Bridge]" << true;
    QTest::newRow("tab") << file << "010\t5555" << true;
    // The literal is split because a hex escape takes in the hex digits that follow: "\x02010"
    // would be one escape, not STX and three digits.
    QTest::newRow("STX") << file << "\x02" "010" << true;
    QTest::newRow("DEL") << file << "010\x7f" << true;
    // The Korean comment, encoded here, makes this a CP949 file, and CP949 has no code for the
    // emoji. The phone holds no control character, so the line may still be dialled.
    QTest::newRow("outside a CP949 file's code page")
        << Cp949::encode(QStringLiteral("; 관리자\n")) + file << QStringLiteral("010 \U0001F600") << false;
}

void TstSettings::phoneTheFileCannotHoldIsRefused()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, phone);
    QFETCH(bool, lineRefused);
    {
        QTemporaryDir dir;
        const QString path = writeIni(dir, before);
        Settings s(path);
        // The text returned is the reason for the refusal; its wording is left open here.
        QVERIFY(!s.setOpPhone(phone).isEmpty());
        QCOMPARE(readIni(path), before);
        // The host is still the operator's own, not the one in the pasted lines.
        QCOMPARE(Settings(path).bridgeHost(), QStringLiteral("10.0.0.9"));
    }
    // "라인연결": a phone with a control character goes nowhere, neither into the file
    // nor onto the wire; one the file merely cannot hold still dials, and says so.
    SessionFixture fx;
    // Replaces the fixture's own settings file, so that the line button works on the same bytes as
    // the direct call above.
    writeIniAt(fx.settings.path(), before);
    fx.session.operatorLine.toggleOperatorLine(phone);
    // One message in either case: that the phone is refused, or that it could not be kept.
    QCOMPARE(fx.dialogs.errors.size(), 1);
    QCOMPARE(readIni(fx.settings.path()), before);
    // Refused means that nothing was sent; otherwise at least one envelope went out. The tag
    // agrees: 0 for a line left alone, 1 for one being connected.
    QCOMPARE(fx.link.envelopes.isEmpty(), lineRefused);
    QCOMPARE(fx.session.operatorLine.opLineTag(), lineRefused ? 0 : 1);
}

void TstSettings::lineConnectReportsASettingsFileItCannotWrite()
{
    SmallDisk disk;
    // The small disk cannot be mounted everywhere; the test is then skipped with the reason
    // instead of failing.
    if (!disk.mounted()) QSKIP(disk.skipReason());
    const QString path = disk.filePath(QStringLiteral("orvanta-console.ini"));
    const QByteArray before("[WebConf]\nopPhone=010-1\n[Bridge]\nHost=10.0.0.9\n");
    writeIniAt(path, before);
    // Filled only after the file is written, so the original is whole and the next write is the
    // one that finds no room.
    QVERIFY(disk.fill());
    ScriptedDialogs dialogs;
    Settings settings(path);
    ConsoleCore core(dialogs, settings, false);
    FakeLink link;
    // The link is fed by hand: it needs its control key, and the launch role is set, before the
    // line is toggled.
    link.setKey(Slot::Control, QStringLiteral("KC"));
    core.connection.attachLink(&link);
    core.values.launch.role = QStringLiteral("A");
    core.operatorLine.toggleOperatorLine(QStringLiteral("02-777"));
    // Told, naming the file, which stays whole; the line is dialled all the same.
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY2(dialogs.errors.at(0).contains(path), qPrintable(dialogs.errors.at(0)));
    // The failed write must leave the old bytes whole, so the file cannot be emptied before the
    // new content is known to fit.
    QCOMPARE(readIni(path), before);
    QCOMPARE(link.envelopes.size(), 1);
    QVERIFY(link.envelopes.at(0).contains("ACC.P.CREATE"));
}

void TstSettings::fileBesideTheProgramWinsElseTheUsersPlace()
{
    QTemporaryDir home;
    // Set before the first call of defaultPath(), which reads it; the user's file then lands in
    // the temporary folder and not in the tester's own configuration. It stays set for the rest of
    // the process.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta-console.ini");
    // A file left by a run that stopped halfway would win over the user's place and spoil the
    // first half of the test.
    QFile::remove(beside);
    // An installed console: the user's configuration folder, created when the phone is kept.
    const QString user = home.path() + QStringLiteral("/Orvanta/orvanta-console.ini");
    QCOMPARE(Settings::defaultPath(), user);
    // The Orvanta folder does not exist in the fresh directory, so saving has to create it along
    // with the file.
    Settings(Settings::defaultPath()).setOpPhone(QStringLiteral("010-1"));
    QCOMPARE(readIni(user), QByteArray("[WebConf]\nopPhone=010-1\n"));
    // A file beside the program wins, and is where the phone is written.
    writeIniAt(beside, "[WebConf]\nopPhone=02-9\n");
    QCOMPARE(Settings::defaultPath(), beside);
    Settings(Settings::defaultPath()).setOpPhone(QStringLiteral("02-8"));
    QCOMPARE(readIni(beside), QByteArray("[WebConf]\nopPhone=02-8\n"));
    // The user's file still holds the first phone: only the file that was read is written, never
    // both.
    QCOMPARE(readIni(user), QByteArray("[WebConf]\nopPhone=010-1\n"));
    // The program's folder outlives the test, and a file left there would be picked up as the
    // default by later runs.
    QFile::remove(beside);
}

// The application object is needed for applicationDirPath(); a display is not.
QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
