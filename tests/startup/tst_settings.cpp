// The settings file: what each value reads as, what an unusable one falls back to
// (and that the log says so), and that writing the phone keeps the operator's file.
#include "startup/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString writeIni(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("orvanta-console.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

void writeIniAt(const QString &path, const QByteArray &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

QByteArray readIni(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class TstSettings : public QObject
{
    Q_OBJECT
private slots:
    void valuesAndFallbacks_data();
    void valuesAndFallbacks();
    void writingThePhoneKeepsTheFile_data();
    void writingThePhoneKeepsTheFile();
    void phoneRoundTripsExactlyAsTyped();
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
    QTest::newRow("no file") << QByteArray() << "" << "127.0.0.1" << 7100 << "http://127.0.0.1/" << 10000 << 0;
    QTest::newRow("all given") << QByteArray("[WebConf]\nopPhone=010-1234-5678\n[Bridge]\nHost=10.1.2.3\nPort=7200\n"
                                             "[Directory]\nUrl=http://dir.example/\nTimeoutMs=2500\n")
                               << "010-1234-5678" << "10.1.2.3" << 7200 << "http://dir.example/" << 2500 << 0;
    QTest::newRow("a comma is part of the phone") << QByteArray("[WebConf]\nopPhone=010,5555\n") << "010,5555"
                                                  << "127.0.0.1" << 7100 << "http://127.0.0.1/" << 10000 << 0;
    QTest::newRow("comments after values") << QByteArray("; deployment\n[Bridge]\nHost=10.0.0.9   ; the bridge\n"
                                                         "Port=7300 ; its port\n")
                                           << "" << "10.0.0.9" << 7300 << "http://127.0.0.1/" << 10000 << 0;
    QTest::newRow("host name, not an address") << QByteArray("[Bridge]\nHost=bridge.local\n") << "" << "127.0.0.1"
                                               << 7100 << "http://127.0.0.1/" << 10000 << 1;
    QTest::newRow("IPv6 address") << QByteArray("[Bridge]\nHost=::1\n") << "" << "127.0.0.1" << 7100
                                  << "http://127.0.0.1/" << 10000 << 1;
    QTest::newRow("port out of range") << QByteArray("[Bridge]\nPort=70000\n") << "" << "127.0.0.1" << 7100
                                       << "http://127.0.0.1/" << 10000 << 1;
    QTest::newRow("port not a number, bad time-out")
        << QByteArray("[Bridge]\nPort=abc\n[Directory]\nTimeoutMs=-5\n") << "" << "127.0.0.1" << 7100
        << "http://127.0.0.1/" << 10000 << 2;
    QTest::newRow("keys and sections in another case") << QByteArray("[bridge]\nhost=10.9.9.9\n") << "" << "10.9.9.9"
                                                       << 7100 << "http://127.0.0.1/" << 10000 << 0;
    QTest::newRow("CR LF lines") << QByteArray("[WebConf]\r\nopPhone=02-555\r\n") << "02-555" << "127.0.0.1" << 7100
                                 << "http://127.0.0.1/" << 10000 << 0;
}

void TstSettings::valuesAndFallbacks()
{
    QFETCH(QByteArray, ini);
    QTemporaryDir dir;
    const QString path = ini.isEmpty() ? dir.filePath(QStringLiteral("none.ini")) : writeIni(dir, ini);
    Settings s(path);
    QTEST(s.opPhone(), "phone");
    QTEST(s.bridgeHost(), "host");
    QTEST(int(s.bridgePort()), "port");
    QTEST(s.directoryUrl(), "url");
    QTEST(s.directoryTimeoutMs(), "timeoutMs");
    QTEST(int(s.problems().size()), "problems");
}

void TstSettings::writingThePhoneKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("in place, comment kept")
        << QByteArray("; the console's settings\n[WebConf]\nopPhone=010-1111  ; the operator\n\n[Bridge]\nPort=7100\n")
        << QByteArray("; the console's settings\n[WebConf]\nopPhone=02-777    ; the operator\n\n[Bridge]\nPort=7100\n");
    QTest::newRow("added to its section")
        << QByteArray("[WebConf]\nother=1\n\n[Bridge]\nPort=7100\n")
        << QByteArray("[WebConf]\nother=1\nopPhone=02-777\n\n[Bridge]\nPort=7100\n");
    QTest::newRow("new section at the end") << QByteArray("[Bridge]\r\nPort=7100\r\n")
                                            << QByteArray("[Bridge]\r\nPort=7100\r\n\r\n[WebConf]\r\nopPhone=02-777\r\n");
    QTest::newRow("no file yet") << QByteArray() << QByteArray("[WebConf]\nopPhone=02-777\n");
}

void TstSettings::writingThePhoneKeepsTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = before.isEmpty() ? dir.filePath(QStringLiteral("orvanta-console.ini")) : writeIni(dir, before);
    Settings s(path);
    s.setOpPhone(QStringLiteral("02-777"));
    QCOMPARE(readIni(path), after);
    QCOMPARE(Settings(path).opPhone(), QStringLiteral("02-777"));
}

void TstSettings::phoneRoundTripsExactlyAsTyped()
{
    // The second file's comment holds a quote followed by ";": a quoted phone written
    // before it must not read on into the comment.
    for (const QByteArray &file : {QByteArray("[WebConf]\nopPhone=1\n"), QByteArray("[WebConf]\nopPhone=1 ; say \"hi\"; bye\n")}) {
        QTemporaryDir dir;
        const QString path = writeIni(dir, file);
        for (const QString &typed : {QStringLiteral(" 031-777 "), QStringLiteral("010;22"), QStringLiteral("010,5555"),
                                     QStringLiteral("\"x\""), QStringLiteral("a\"b"), QStringLiteral("\" ; \""),
                                     QStringLiteral("")}) {
            Settings(path).setOpPhone(typed);
            QCOMPARE(Settings(path).opPhone(), typed);
        }
    }
}

void TstSettings::fileBesideTheProgramWinsElseTheUsersPlace()
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta-console.ini");
    QFile::remove(beside);
    // An installed console: the user's configuration folder, created when the phone is kept.
    const QString user = home.path() + QStringLiteral("/Orvanta/orvanta-console.ini");
    QCOMPARE(Settings::defaultPath(), user);
    Settings(Settings::defaultPath()).setOpPhone(QStringLiteral("010-1"));
    QCOMPARE(readIni(user), QByteArray("[WebConf]\nopPhone=010-1\n"));
    // A file beside the program wins, and is where the phone is written.
    writeIniAt(beside, "[WebConf]\nopPhone=02-9\n");
    QCOMPARE(Settings::defaultPath(), beside);
    Settings(Settings::defaultPath()).setOpPhone(QStringLiteral("02-8"));
    QCOMPARE(readIni(beside), QByteArray("[WebConf]\nopPhone=02-8\n"));
    QCOMPARE(readIni(user), QByteArray("[WebConf]\nopPhone=010-1\n"));
    QFile::remove(beside);
}

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
