// The web page's link: it gives the console the same four arguments as a start with
// four, or is refused like a start with the wrong number of them. And the
// simulator's page hands out links that open each of its conferences.
#include "wire/LaunchCipher.h"
#include "startup/LaunchLink.h"
#include "startup/LaunchParams.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

#include "BridgeSimulator.h"
#include "model/Bridge.h"

using namespace Qt::StringLiterals;

namespace {
// Gives a value the form it has in a link or on the command line: the cipher's hexadecimal digits
// as text.
QString scrambled(const QString &plain)
{
    return QString::fromLatin1(LaunchCipher::encode(plain));
}

// Escapes each UTF-8 byte, even plain letters: "A" is 0x41 and becomes "%41". In the pattern "%%1"
// the first percent sign is kept and "%1" is replaced. Without the uchar cast, the bytes of Korean
// text would be negative where char is signed.
QString percentEncodedAll(const QString &text)
{
    QString out;
    for (char c : text.toUtf8())
        out += u"%%1"_s.arg(uchar(c), 2, 16, QLatin1Char('0'));
    return out;
}

// The query goes in as it is, without escaping, so that rows can plant broken escapes.
QString link(const QString &query)
{
    return u"orvanta-console://launch?"_s + query;
}
} // namespace

class TstLaunchLink : public QObject
{
    Q_OBJECT
private slots:
    void linkGivesTheFourArguments_data();
    void linkGivesTheFourArguments();
    void simulatorPageOpensEachConference();
};

void TstLaunchLink::linkGivesTheFourArguments_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("args"); // the four it stands for; none: refused

    const QString key = scrambled(u"AGM2026"_s), pass = scrambled(u"4827"_s), dir = scrambled(u"1001"_s);
    // Has no role yet; the rows append their own, good or bad.
    const QString plain = u"key=%1&pass=%2&dir=%3"_s.arg(key, pass, dir);
    // The lower-case digits are expected back unchanged: the link reader passes values on without
    // decoding the cipher.
    const QString plusKey = scrambled(u"Q+A %2B"_s).toLower(), koreanKey = scrambled(u"주주총회"_s);
    // The two sides of the length limit: 255 characters before scrambling are accepted, 256 are
    // refused.
    const QString longest = scrambled(QString(255, u'K')), tooLong = scrambled(QString(256, u'K'));

    QTest::newRow("host view") << link(plain + u"&role=A"_s) << QStringList{key, pass, dir, u"A"_s};
    QTest::newRow("plus and %2B in the plain key, lower-case digits")
        << link(u"key=%1&pass=%2&dir=%3&role=A"_s.arg(plusKey, pass, dir))
        << QStringList{plusKey, pass, dir, u"A"_s};
    // The escapes %84 and %9D look like place markers to arg() as well, but three values fill just
    // the three lowest numbers, so these stay as written. The six bytes decode to the two
    // syllables of "참석".
    QTest::newRow("Korean key, Korean role percent-encoded")
        << link(u"key=%1&pass=%2&dir=%3&role=%EC%B0%B8%EC%84%9D"_s.arg(koreanKey, pass, dir))
        << QStringList{koreanKey, pass, dir, u"참석"_s};
    // Form decoding would turn the plus into a blank; here it must survive.
    QTest::newRow("a plus stays a plus")
        << link(plain + u"&role=P+1"_s) << QStringList{key, pass, dir, u"P+1"_s};
    QTest::newRow("%2B is a plus") << link(plain + u"&role=P%2B1"_s) << QStringList{key, pass, dir, u"P+1"_s};
    // The three values go into one arg() call on purpose. In chained calls, the digits in an
    // inserted escape such as %34 could be taken for a place marker.
    QTest::newRow("all escaped, any order, upper-case scheme, slash, fragment")
        << u"ORVANTA-CONSOLE://Launch/?role=%41&dir=%1&pass=%2&key=%3#top"_s.arg(
               percentEncodedAll(dir), percentEncodedAll(pass), percentEncodedAll(key))
        << QStringList{key, pass, dir, u"A"_s};
    QTest::newRow("longest value") << link(u"key=%1&pass=%2&dir=%3&role=A"_s.arg(longest, pass, dir))
                                   << QStringList{longest, pass, dir, u"A"_s};
    // Read like the same four arguments: a conversion error, not a refused link.
    QTest::newRow("not hexadecimal") << link(u"key=zz&pass=%1&dir=%2&role=A"_s.arg(pass, dir))
                                     << QStringList{u"zz"_s, pass, dir, u"A"_s};

    // The empty list tells the test function to expect a refusal.
    const QStringList refused;
    QTest::newRow("no passcode") << link(u"key=%1&dir=%2&role=A"_s.arg(key, dir)) << refused;
    QTest::newRow("empty role") << link(plain + u"&role="_s) << refused;
    QTest::newRow("name without value") << link(plain + u"&role"_s) << refused;
    QTest::newRow("extra value") << link(plain + u"&role=A&x=1"_s) << refused;
    // Refused although both keys have the same value: no choice is made between duplicates.
    QTest::newRow("key twice") << link(plain + u"&role=A&key="_s + key) << refused;
    QTest::newRow("another scheme") << u"https://launch?"_s + plain + u"&role=A"_s << refused;
    // The right scheme is a prefix of this one, so comparing the opening letters would not do.
    QTest::newRow("longer scheme") << u"orvanta-consoles://launch?"_s + plain + u"&role=A"_s << refused;
    QTest::newRow("another host") << u"orvanta-console://join?"_s + plain + u"&role=A"_s << refused;
    QTest::newRow("no query") << u"orvanta-console://launch"_s << refused;
    QTest::newRow("broken escape") << link(plain + u"&role=%G1"_s) << refused;
    QTest::newRow("cut escape") << link(plain + u"&role=%4"_s) << refused;
    // The line feed appears only once %0A is decoded, so the check has to look at the decoded
    // value.
    QTest::newRow("control character") << link(plain + u"&role=A%0A"_s) << refused;
    // The byte 0xFF never occurs in UTF-8.
    QTest::newRow("not UTF-8") << link(plain + u"&role=%FF"_s) << refused;
    QTest::newRow("value too long") << link(u"key=%1&pass=%2&dir=%3&role=A"_s.arg(tooLong, pass, dir))
                                    << refused;
    // The added ampersands alone reach the limit, so the whole link is over it however long the
    // scrambled values are.
    QTest::newRow("link too long") << link(plain + u"&role=A"_s + QString(LaunchLink::kMaxLinkLength, u'&'))
                                   << refused;
}

// Reads the link and its four arguments separately and compares the results field by field. The
// row that is not hexadecimal thus has to fail with the same status and error text both ways.
void TstLaunchLink::linkGivesTheFourArguments()
{
    QFETCH(QString, link);
    QFETCH(QStringList, args);
    const LaunchParams::Result fromLink = LaunchParams::read({link}, false);
    if (args.isEmpty()) {
        QCOMPARE(int(fromLink.status), int(LaunchParams::Status::WrongArgumentCount));
        // Diagnostic builds put their stand-ins in, as for any start without the four.
        QCOMPARE(LaunchParams::read({link}, true).params.confKey, LaunchParams::diagnosticDefaults().confKey);
        return;
    }
    // For a refused link value_or() supplies an empty list, so the compare fails instead of
    // reading an empty optional.
    QCOMPARE(LaunchLink::arguments(link).value_or(QStringList{}), args);
    const LaunchParams::Result fromArgs = LaunchParams::read(args, false);
    QCOMPARE(int(fromLink.status), int(fromArgs.status));
    QCOMPARE(fromLink.error, fromArgs.error);
    QCOMPARE(fromLink.params.confKey, fromArgs.params.confKey);
    QCOMPARE(fromLink.params.passcode, fromArgs.params.passcode);
    QCOMPARE(fromLink.params.directoryNumber, fromArgs.params.directoryNumber);
    QCOMPARE(fromLink.params.role, fromArgs.params.role);
}

void TstLaunchLink::simulatorPageOpensEachConference()
{
    sim::SimOptions options;
    // Port 0 lets the system choose a free port, so the test does not clash with one in use.
    options.port = 0;
    options.quiet = true;
    sim::BridgeSimulator simulator(options);
    QVERIFY(simulator.start());

    QNetworkAccessManager http;
    std::unique_ptr<QNetworkReply> reply(
        http.get(QNetworkRequest(QUrl(u"http://127.0.0.1:%1/"_s.arg(simulator.httpPort())))));
    // The simulator runs in this process; the macro keeps the event loop turning while the request
    // is under way.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    const QString page = QString::fromUtf8(reply->readAll());

    QSet<QString> offered;
    QStringList demo;
    static const QRegularExpression href(u"<a href=\"([^\"]+)\">콘솔 열기</a>"_s);
    for (const QRegularExpressionMatch &m : href.globalMatch(page)) {
        // In the page's HTML an ampersand is written "&amp;"; a browser would undo that before it
        // opens the link.
        const QString target = m.captured(1).replace(u"&amp;"_s, u"&"_s);
        const std::optional<QStringList> args = LaunchLink::arguments(target);
        QVERIFY2(args, qPrintable(target));
        QStringList plain;
        // Key, passcode and directory number are scrambled; the role in fourth place is plain and
        // is taken as it is.
        for (int i = 0; i < 3; ++i)
            plain << LaunchCipher::decode(args->at(i).toLatin1());
        plain << args->at(3);
        offered.insert(plain[0]);
        if (plain[0] == options.confKey) demo = plain;
    }
    QSet<QString> keys;
    for (const sim::Conference *conf : simulator.bridge().conferences())
        keys.insert(conf->key());
    // Comparing sets works both ways: a conference without a link fails, and so does a link to an
    // unknown key.
    QCOMPARE(offered, keys);
    // Had no link carried the demo key, this list would be empty and the compare would fail.
    QCOMPARE(demo, (QStringList{options.confKey, options.passcode, u"1001"_s, u"A"_s}));
}

QTEST_GUILESS_MAIN(TstLaunchLink)
#include "tst_launch_link.moc"
