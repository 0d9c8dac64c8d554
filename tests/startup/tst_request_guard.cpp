// The request path's one guard: no field leaves with a control character, and only
// a wide-text field may hold "~". A refused request is never sent in part, takes no
// sequence number, and its caller hears of it. Launch parameters that would carry
// such a character into a request are refused as they are read.
#include "base/ConsoleError.h"
#include "base/Cp949.h"
#include "wire/FieldList.h"
#include "base/TextUtil.h"
#include "wire/WideText.h"
#include "wire/LaunchCipher.h"
#include "startup/LaunchParams.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "support/FakeLink.h"

#include <QtTest>
#include <functional>

namespace {

struct Path
{
    LogPane log{true};
    FakeLink link;
    RequestPath requests{log};
    Path()
    {
        requests.setLink(&link);
        link.setKey(Slot::Control, "KC");
    }
};

// The text thrown, or "" when the work went through.
QString refusal(const std::function<void()> &work)
{
    try {
        work();
    } catch (const ConsoleError &e) {
        return e.kind() == ConsoleError::Kind::Conversion ? e.boxText() : QStringLiteral("wrong kind: ") + e.boxText();
    }
    return {};
}

} // namespace

class TstRequestGuard : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void everySendingPathRefusesWhole();
    void launchParameters_data();
    void launchParameters();
};

void TstRequestGuard::fields_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refused"); // the character named, empty when sent
    const struct
    {
        const char *name;
        QString text;
        QString plain, wide;
    } cases[] = {
        {"STX", QStringLiteral("a\x02z"), "0x02", "0x02"},
        {"ETX", QStringLiteral("a\x03z"), "0x03", "0x03"},
        {"DEL", QStringLiteral("a\x7fz"), "0x7F", "0x7F"},
        {"TAB", QStringLiteral("a\tz"), "0x09", "0x09"},
        {"line break", QStringLiteral("a\nz"), "0x0A", "0x0A"},
        {"zero", QString(QChar(0)), "0x00", "0x00"},
        {"tilde", QStringLiteral("48~7"), "'~'", ""},
        {"Korean", QStringLiteral("정기총회 안건"), "", ""},
        {"blank and punctuation", QStringLiteral(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|} "), "", ""},
        {"empty", QString(), "", ""},
    };
    for (const auto &c : cases) {
        QTest::addRow("plain %s", c.name) << false << c.text << c.plain;
        QTest::addRow("wide %s", c.name) << true << c.text << c.wide;
    }
}

void TstRequestGuard::fields()
{
    QFETCH(bool, wide);
    QFETCH(QString, text);
    QFETCH(QString, refused);
    Path p;
    // The bad field sits between good ones: nothing of the request may go.
    Request request("ACC.P.A.ALTER");
    request.arg("P1");
    wide ? request.wide(text) : request.arg(text);
    request.arg("1");
    const QString thrown = refusal([&] { p.requests.send(Slot::Control, request, RequestPath::Echo::Yes); });
    if (refused.isEmpty()) {
        QCOMPARE(thrown, QString());
        QCOMPARE(p.link.envelopes.size(), 1);
        const FieldList f(p.link.envelopes[0]);
        QCOMPARE(f.count(), 6 + 1); // and the reader's extra empty field
        QCOMPARE(wide ? WideText::decode(f.raw(4)) : Cp949::decode(f.raw(4)), text);
        QCOMPARE(f.text(5), QStringLiteral("1"));
        return;
    }
    QCOMPARE(thrown, QStringLiteral("ACC.P.A.ALTER 요청의 2번째 값에 보낼 수 없는 문자(%1)가 있어 요청을 보내지 않았습니다.")
                         .arg(refused));
    QVERIFY(p.link.envelopes.isEmpty());
    QCOMPARE(p.link.lastSeq(Slot::Control), 0); // the next request takes number 1
    QCOMPARE(p.requests.sentCount(), quint64(0));
    QVERIFY(p.log.lines().isEmpty()); // not even echoed
}

void TstRequestGuard::everySendingPathRefusesWhole()
{
    Path p;
    const Request bad = Request("ACC.C.ACTIVATE").arg("1").arg(QStringLiteral("48~7")).arg("1");
    QVERIFY(!refusal([&] { p.requests.send(Slot::Control, bad, RequestPath::Echo::No); }).isEmpty());
    QVERIFY(!refusal([&] { p.requests.envelope(Slot::Control, bad); }).isEmpty());
    QVERIFY(!refusal([&] { p.requests.sendLogin(Request("LS.CS").arg("ACC").arg("1\x03")); }).isEmpty());
    // A batch with one bad request among good ones sends none of them.
    const QList<Request> batch{Request("ACC.P.DESTROY").arg("P1").arg("1"),
                               Request("ACC.P.DESTROY").arg("P\x01" "2").arg("1"),
                               Request("ACC.P.DESTROY").arg("P3").arg("1")};
    QVERIFY(!refusal([&] { p.requests.sendAll(Slot::Control, batch, RequestPath::Echo::No); }).isEmpty());
    // An envelope put together by hand is checked once more before it is framed.
    QVERIFY(!refusal([&] { p.requests.sendEnvelope("KC~1~ACC.V.CONFIG~q\x03~2~a~b", RequestPath::Echo::No); })
                 .isEmpty());
    QVERIFY(p.link.envelopes.isEmpty());
    QCOMPARE(p.link.lastSeq(Slot::Control), 0);
    QCOMPARE(p.requests.sentCount(), quint64(0));

    // The good batch goes in one write, numbered in order.
    QCOMPARE(refusal([&] {
                 p.requests.sendAll(Slot::Control, {batch[0], batch[2]}, RequestPath::Echo::No);
             }),
             QString());
    QCOMPARE(p.link.writes, 1);
    QCOMPARE(p.link.envelopes,
             (QByteArrayList{"KC~1~ACC.P.DESTROY~P1~1", "KC~2~ACC.P.DESTROY~P3~1"}));
}

void TstRequestGuard::launchParameters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("passcode");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("expectedPasscode");
    QTest::newRow("plain") << "AGM" << "4827" << true << "4827";
    QTest::newRow("blanks and a line end at the ends are trimmed") << "AGM" << " 48\r\n" << true << "0048";
    // "48~7" would split the activation request into more fields.
    QTest::newRow("tilde in the passcode") << "AGM" << "48~7" << false << "";
    QTest::newRow("tilde cut off by the four-character rule") << "AGM" << "1~2345" << false << "";
    QTest::newRow("ETX in the passcode") << "AGM" << QStringLiteral("48\x03" "7") << false << "";
    QTest::newRow("DEL in the passcode") << "AGM" << QStringLiteral("4\x7f") << false << "";
    QTest::newRow("control character in the key") << QStringLiteral("AG\x01M") << "4827" << false << "";
    QTest::newRow("tilde in the key") << "A~GM" << "4827" << false << "";
}

void TstRequestGuard::launchParameters()
{
    QFETCH(QString, key);
    QFETCH(QString, passcode);
    QFETCH(bool, taken);
    QFETCH(QString, expectedPasscode);
    const auto r = LaunchParams::read(
        {LaunchCipher::encode(key), LaunchCipher::encode(passcode), LaunchCipher::encode("3"), "A"}, false);
    QCOMPARE(int(r.status), int(taken ? LaunchParams::Status::Ok : LaunchParams::Status::ConversionFailed));
    QVERIFY(r.params.isHost()); // the role is never lost
    if (taken) {
        QCOMPARE(r.params.passcode, expectedPasscode);
        QCOMPARE(r.params.directoryNumber, 3);
        return;
    }
    QVERIFY(r.error.contains(QStringLiteral("is not a valid launch parameter")));
    QVERIFY(TextUtil::firstControl(r.error) < 0); // the box shows no raw control character
}

QTEST_GUILESS_MAIN(TstRequestGuard)
#include "tst_request_guard.moc"
