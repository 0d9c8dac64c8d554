// The codecs' worked examples and edges: frames, wide text, launch cipher, text
// utilities and the splitting of an envelope into fields.
#include "base/Cp949.h"
#include "wire/FrameCodec.h"
#include "wire/WideText.h"
#include "base/ConsoleError.h"
#include "wire/FieldList.h"
#include "wire/LaunchCipher.h"
#include "startup/LaunchParams.h"
#include "base/TextUtil.h"
#include "base/ShortUnits.h"

#include <QtTest>

class TstCodecs : public QObject
{
    Q_OBJECT
private slots:
    void framesCarryBothChecksums_data();
    void framesCarryBothChecksums();
    void cutterAcceptsPayloads_data();
    void cutterAcceptsPayloads();
    void frameSplitAtEveryBytePosition();
    void oversizedFrameIsDroppedAndNextKept();
    void wideTextEncodes_data();
    void wideTextEncodes();
    void wideTextDecodesEdges();
    void wideTextIsRecognised_data();
    void wideTextIsRecognised();
    void launchCipherRoundTrips_data();
    void launchCipherRoundTrips();
    void launchCipherRefusesNonHex();
    void passcodeIsNormalised_data();
    void passcodeIsNormalised();
    void launchArgumentsAreChecked();
    void textUtilities();
    void shortUnitsReadEveryUnitAndNoMore_data();
    void shortUnitsReadEveryUnitAndNoMore();
    void fieldsAreSplit_data();
    void fieldsAreSplit();
    void cutToWidthNeverHalvesKorean();
    void brokenTextDoesNotLeakIntoTheNext();
};

void TstCodecs::framesCarryBothChecksums_data()
{
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QByteArray>("checksums");
    QTest::newRow("login") << QByteArray("0~1~LS.CS~BV") << QByteArray("4A56");
    QTest::newRow("version") << QByteArray("0~5~BV.VER~3.1") << QByteArray("2C24");
    QTest::newRow("empty") << QByteArray() << QByteArray("0000");
    QTest::newRow("korean") << Cp949::encode(QStringLiteral("회의")) << QByteArray("7707");
}

void TstCodecs::framesCarryBothChecksums()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QByteArray, checksums);
    const QByteArray frame = FrameCodec::frameEnvelope(envelope);
    QCOMPARE(frame, QByteArray(1, '\x02') + envelope + checksums + QByteArray(1, '\x03'));
    QCOMPARE(frame.size(), envelope.size() + 6);
}

void TstCodecs::cutterAcceptsPayloads_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArrayList>("queued");
    const QByteArray stx(1, '\x02'), etx(1, '\x03');
    QTest::newRow("keep-alive then envelope")
        << stx + "LT" + etx + stx + "0~5~BV.VER~3.12C24" + etx << QByteArrayList{"0~5~BV.VER~3.1"};
    QTest::newRow("keep-alive with checksums is not one") << stx + "LT0000" + etx << QByteArrayList{"LT"};
    QTest::newRow("three characters queue an empty text") << stx + "abc" + etx << QByteArrayList{""};
    QTest::newRow("blank payload dropped") << stx + " \t " + etx << QByteArrayList{};
    QTest::newRow("wrong checksums queued like right ones") << stx + "A~1~X" + "ZZZZ" + etx << QByteArrayList{"A~1~X"};
    QTest::newRow("bytes before STX ignored, stray ETX dropped")
        << QByteArray("junk") + etx + stx + "A~1~B.C0000" + etx << QByteArrayList{"A~1~B.C"};
    QTest::newRow("STX inside a frame is payload") << stx + "A" + stx + "B~1~C0000" + etx
                                                   << QByteArrayList{"A" + stx + "B~1~C"};
}

void TstCodecs::cutterAcceptsPayloads()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArrayList, queued);
    QByteArrayList got;
    FrameCutter cutter;
    cutter.feed(stream, [&](QByteArrayView p) {
        QByteArray env;
        if (FrameCodec::acceptPayload(p, env)) got << env;
    });
    QCOMPARE(got, queued);
}

void TstCodecs::frameSplitAtEveryBytePosition()
{
    // Two envelopes with keep-alives between them, cut into two reads at every position.
    const QByteArray a = "K1~7~ACV.P.A~P0001~2~1~2~0~0~~~~0~", b = "K1~8~ACV.P.TALKER~P0001~1";
    const QByteArray ka = QByteArray(1, '\x02') + "LT" + QByteArray(1, '\x03');
    const QByteArray stream = ka + FrameCodec::frameEnvelope(a) + ka + ka + FrameCodec::frameEnvelope(b) + ka;
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        QByteArrayList got;
        FrameCutter cutter;
        auto sink = [&](QByteArrayView p) {
            QByteArray env;
            if (FrameCodec::acceptPayload(p, env)) got << env;
        };
        cutter.feed(QByteArrayView(stream).first(cut), sink);
        cutter.feed(QByteArrayView(stream).sliced(cut), sink);
        QCOMPARE(got, (QByteArrayList{a, b}));
    }
}

void TstCodecs::oversizedFrameIsDroppedAndNextKept()
{
    FrameCutter cutter(64);
    QByteArrayList got, heads;
    QList<qsizetype> sizes;
    QList<bool> ended;
    auto sink = [&](QByteArrayView p) { got << p.toByteArray(); };
    auto overflow = [&](const FrameCutter::Dropped &d) {
        heads << d.head.toByteArray();
        sizes << d.bytes;
        ended << d.ended;
    };
    cutter.feed(QByteArray(1, '\x02') + QByteArray(40, 'x'), sink, overflow);
    cutter.feed(QByteArray(40, 'y'), sink, overflow); // now beyond the bound
    cutter.feed(QByteArray(10, 'z') + '\x03' + FrameCodec::frameEnvelope("A~1~B"), sink, overflow);
    QCOMPARE(got, QByteArrayList{"A~1~B" + FrameCodec::checksumText("A~1~B")});
    // Told as it passed the bound, with what it held so far, then at its end with its length in all.
    QCOMPARE(heads, (QByteArrayList{QByteArray(40, 'x') + QByteArray(40, 'y'), {}}));
    QCOMPARE(sizes, (QList<qsizetype>{80, 90}));
    QCOMPARE(ended, (QList<bool>{false, true}));
    // Whole in one read: told once, its head cut to the first bytes.
    heads.clear(), sizes.clear(), ended.clear(), got.clear();
    const QByteArray longOne = QByteArray(200, 'a') + QByteArray(100, 'b');
    cutter.feed('\x02' + longOne + '\x03' + FrameCodec::frameEnvelope("A~2~C"), sink, overflow);
    QCOMPARE(got, QByteArrayList{"A~2~C" + FrameCodec::checksumText("A~2~C")});
    QCOMPARE(heads, QByteArrayList{longOne.first(FrameCutter::kDroppedHeadBytes)});
    QCOMPARE(sizes, QList<qsizetype>{300});
    QCOMPARE(ended, QList<bool>{true});
    // A long frame that arrives whole in one read is handed over whole.
    FrameCutter big;
    const QByteArray env(100000, 'q');
    big.feed(FrameCodec::frameEnvelope(env), [&](QByteArrayView p) { QCOMPARE(p.size(), env.size() + 4); });
}

void TstCodecs::wideTextEncodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("회의") << QStringLiteral("회의") << QByteArray("8CD658C7");
    QTest::newRow("A1") << QStringLiteral("A1") << QByteArray("41F831F8");
    QTest::newRow("가") << QStringLiteral("가") << QByteArray("ACF7");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("U+0000") << QString(QChar(0)) << QByteArray("00F8");
}

void TstCodecs::wideTextEncodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);
    QCOMPARE(WideText::encode(text), wire);
    QCOMPARE(WideText::decode(wire), text);
}

void TstCodecs::wideTextDecodesEdges()
{
    QCOMPARE(WideText::decode("41F831F8X"), QStringLiteral("A1")); // a ninth character is ignored
    QCOMPARE(WideText::decode("8cd658c7"), QStringLiteral("회의"));  // lower case accepted
    // Lower-case "f8" is an ordinary high byte, not the zero marker.
    QCOMPARE(WideText::decode("41f8"), QString(QChar(char16_t(0xF841))));
    // A private-use unit with high byte F8 does not survive the round trip.
    QVERIFY(WideText::decode(WideText::encode(QString(QChar(char16_t(0xF812))))) !=
            QString(QChar(char16_t(0xF812))));
    QVERIFY_THROWS_EXCEPTION(ConsoleError, WideText::decode("41G8"));
}

// The check that spares decoding a repeated text: true only for the bytes that decode to it.
void TstCodecs::wideTextIsRecognised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("recognised");
    QTest::newRow("회의") << QStringLiteral("회의") << QByteArray("8CD658C7") << true;
    QTest::newRow("ASCII and a zero low byte") << QStringLiteral("A가") << QByteArray("41F8ACF7") << true;
    QTest::newRow("empty") << QString() << QByteArray() << true;
    QTest::newRow("lower case decodes alike, is not the same bytes")
        << QStringLiteral("회의") << QByteArray("8cd658c7") << false;
    QTest::newRow("one character more") << QStringLiteral("A") << QByteArray("41F841F8") << false;
    QTest::newRow("a trailing part group") << QStringLiteral("A") << QByteArray("41F8X") << false;
    QTest::newRow("another character") << QStringLiteral("B") << QByteArray("41F8") << false;
    // U+F812 encodes as "12F8", which decodes to U+0012.
    QTest::newRow("high byte like a marker") << QString(QChar(char16_t(0xF812))) << QByteArray("12F8") << false;
    QTest::newRow("high byte like the other marker") << QString(QChar(char16_t(0xF712))) << QByteArray("12F7") << false;
}

void TstCodecs::wideTextIsRecognised()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);
    QFETCH(bool, recognised);
    QCOMPARE(WideText::encodes(text, wire), recognised);
    if (recognised) QCOMPARE(WideText::decode(wire), text);
}

void TstCodecs::launchCipherRoundTrips_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("key") << QStringLiteral("CONF2026");
    QTest::newRow("korean") << QStringLiteral("주주총회-서울");
    QTest::newRow("empty") << QString();
    QTest::newRow("longer than 255 bytes") << QString(400, QLatin1Char('k')) + QStringLiteral("끝");
}

void TstCodecs::launchCipherRoundTrips()
{
    QFETCH(QString, plain);
    const QByteArray scrambled = LaunchCipher::encode(plain);
    QCOMPARE(LaunchCipher::decode(scrambled), plain);
    QCOMPARE(LaunchCipher::decode(scrambled.toLower()), plain);
    if (!scrambled.isEmpty()) QCOMPARE(LaunchCipher::decode(scrambled + "7"), plain); // odd digit ignored
}

void TstCodecs::launchCipherRefusesNonHex()
{
    QVERIFY_THROWS_EXCEPTION(ConsoleError, LaunchCipher::decode("12G4"));
    try {
        LaunchCipher::decode("zz");
        QFAIL("a non-hex launch parameter was accepted");
    } catch (const ConsoleError &e) {
        QCOMPARE(e.kind(), ConsoleError::Kind::Conversion);
        QCOMPARE(e.caption(), QStringLiteral("변환 에러"));
    }
}

void TstCodecs::passcodeIsNormalised_data()
{
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<QString>("passcode");
    QTest::newRow("two digits") << "12" << "0012";
    QTest::newRow("six digits between blanks") << " 123456 " << "3456";
    QTest::newRow("empty") << "" << "0000";
}

void TstCodecs::passcodeIsNormalised()
{
    QFETCH(QString, decoded);
    QFETCH(QString, passcode);
    QCOMPARE(LaunchParams::normalisePasscode(decoded), passcode);
}

void TstCodecs::launchArgumentsAreChecked()
{
    const QString key = LaunchCipher::encode("K1"), pass = LaunchCipher::encode("77"),
                  dir = LaunchCipher::encode("4021");
    auto ok = LaunchParams::read({key, pass, dir, "A"}, false);
    QCOMPARE(int(ok.status), int(LaunchParams::Status::Ok));
    QCOMPARE(ok.params.confKey, QStringLiteral("K1"));
    QCOMPARE(ok.params.passcode, QStringLiteral("0077"));
    QCOMPARE(ok.params.directoryNumber, 4021);
    QVERIFY(ok.params.isHost());
    QVERIFY(!LaunchParams::read({key, pass, dir, "a"}, false).params.isHost());
    QCOMPARE(int(LaunchParams::read({key, pass, dir}, false).status), int(LaunchParams::Status::WrongArgumentCount));
    QCOMPARE(int(LaunchParams::read({key, pass, dir, "A", "x"}, false).status),
             int(LaunchParams::Status::WrongArgumentCount));
    QCOMPARE(int(LaunchParams::read({key}, true).status), int(LaunchParams::Status::Ok)); // diagnostic stand-ins
    auto bad = LaunchParams::read({key, pass, LaunchCipher::encode("12x"), "B"}, false);
    QCOMPARE(int(bad.status), int(LaunchParams::Status::ConversionFailed));
    QCOMPARE(bad.params.passcode, QStringLiteral("0077")); // decoded before the failure
    QCOMPARE(bad.params.role, QStringLiteral("B"));        // the role is never lost
}

void TstCodecs::textUtilities()
{
    using namespace TextUtil;
    QCOMPARE(rightOf("000012", 4), QStringLiteral("0012"));
    QCOMPARE(rightOf("abc", 4), QStringLiteral("abc"));
    QCOMPARE(tokenBefore("ACC.P.MOVE", '.'), QStringLiteral("ACC"));
    QCOMPARE(tokenBefore("ACC", '.'), QStringLiteral("ACC"));
    QCOMPARE(tokenBefore(".X", '.'), QString());
    QCOMPARE(trimOrZero("   "), QStringLiteral("0"));
    QCOMPARE(trimOrZero(" 7\t"), QStringLiteral("7"));
    QCOMPARE(leftOf("abc", 3), QStringLiteral("abc"));
    QCOMPARE(leftOf("abc", 0), QString());
    QCOMPARE(folderOf("file.vote"), QString());
    QCOMPARE(folderOf("/opt/x/file.vote"), QStringLiteral("/opt/x/"));
    QCOMPARE(folderOf("C:\\x\\file.vote"), QStringLiteral("C:\\x\\"));
    QVERIFY(exeFolder().endsWith('/'));
    QCOMPARE(toInt(QByteArrayView("-12")), -12);
    QVERIFY_THROWS_EXCEPTION(ConsoleError, toInt(QByteArrayView(" 1")));
    QVERIFY_THROWS_EXCEPTION(ConsoleError, toInt(QByteArrayView("")));
    QVERIFY_THROWS_EXCEPTION(ConsoleError, toInt(QByteArrayView("99999999999")));
}

void TstCodecs::shortUnitsReadEveryUnitAndNoMore_data()
{
    // Short texts are read as overlapping words: every length from none to past the
    // word paths, so a unit missed or a unit past the end shows at its edge.
    QTest::addColumn<int>("n");
    for (int n = 0; n <= 20; ++n) QTest::addRow("%d units", n) << n;
}

void TstCodecs::shortUnitsReadEveryUnitAndNoMore()
{
    QFETCH(int, n);
    QByteArray bytes(n, 'a');
    for (int i = 0; i < n; ++i) bytes[i] = char('a' + i);
    std::array<char16_t, 24> wide;
    wide.fill(u'#');
    QVERIFY(ShortUnits::widenAscii(bytes.constData(), n, wide.data()));
    for (int i = 0; i < n; ++i) QCOMPARE(wide[size_t(i)], char16_t('a' + i));
    QCOMPARE(wide[size_t(n)], u'#'); // nothing written past the end
    // A byte beyond ASCII anywhere is found.
    for (int at = 0; at < n; ++at) {
        QByteArray high = bytes;
        high[at] = char(0xB0);
        QVERIFY2(!ShortUnits::widenAscii(high.constData(), n, wide.data()), qPrintable(QString::number(at)));
    }

    std::array<char16_t, 24> a, b;
    a.fill(u'x');
    b.fill(u'y'); // the units past n differ: only n are compared
    for (int i = 0; i < n; ++i) a[size_t(i)] = b[size_t(i)] = char16_t(u'가' + i);
    QVERIFY(ShortUnits::same(a.data(), b.data(), n));
    for (int at = 0; at < n; ++at) {
        std::array<char16_t, 24> c = b;
        c[size_t(at)] = u'z';
        QVERIFY2(!ShortUnits::same(a.data(), c.data(), n), qPrintable(QString::number(at)));
    }

    std::array<char16_t, 24> to;
    to.fill(u'#');
    ShortUnits::copy(to.data(), a.data(), n);
    QVERIFY(std::equal(a.begin(), a.begin() + n, to.begin()));
    QCOMPARE(to[size_t(n)], u'#');
}

void TstCodecs::fieldsAreSplit_data()
{
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QByteArrayList>("fields");
    QTest::newRow("trailing separator") << QByteArray("A~1~BV.VER~") << QByteArrayList{"A", "1", "BV.VER", ""};
    QTest::newRow("no trailing separator") << QByteArray("A~1~BV.VER") << QByteArrayList{"A", "1", "BV.VER", ""};
    QTest::newRow("empty command") << QByteArray("A~1~~X") << QByteArrayList{"A", "1", "", "X", ""};
    QTest::newRow("CR LF counts once") << QByteArray("A\r\nB\rC\nD") << QByteArrayList{"A", "B", "C", "D", ""};
    QTest::newRow("tilde then CR LF") << QByteArray("A~\r\nB") << QByteArrayList{"A", "", "B", ""};
    QTest::newRow("zero byte ends") << QByteArray("A~B\0~C", 6) << QByteArrayList{"A", "B", ""};
    QTest::newRow("no tilde") << QByteArray("garbage") << QByteArrayList{"garbage", ""};
    // Separators are found 64 bytes at a time: a CR LF across that edge still counts once,
    // and a zero byte in a later block still ends the text.
    const QByteArray a63(63, 'a'), b70(70, 'b');
    QTest::newRow("CR LF across 64 bytes") << (a63 + "\r\n" + b70 + "~c") << QByteArrayList{a63, b70, "c", ""};
    QTest::newRow("zero byte after 128") << (a63 + '~' + a63 + "~c" + QByteArray(1, '\0') + "~d")
                                         << QByteArrayList{a63, a63, "c", ""};
    QTest::newRow("a block of tildes alone, then a CR") << (a63 + "~x\ry~") << QByteArrayList{a63, "x", "y", ""};
    QTest::newRow("separators alone") << QByteArray("~~") << QByteArrayList{"", "", ""};
}

void TstCodecs::fieldsAreSplit()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QByteArrayList, fields);
    FieldList f(envelope);
    QCOMPARE(f.count(), fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) QCOMPARE(f.raw(i).toByteArray(), fields[i]);
    QVERIFY_THROWS_EXCEPTION(ConsoleError, f.raw(fields.size())); // never past the extra field

    // The router's copy, which reads its last bytes as a whole block: separators left
    // behind the end by a longer envelope before must not count.
    FieldList copied;
    copied.copyFrom(QByteArray(200, '~'));
    copied.copyFrom(envelope);
    QCOMPARE(copied.count(), fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) QCOMPARE(copied.raw(i).toByteArray(), fields[i]);

    // A copy of either keeps its fields when the original goes on to the next envelope.
    FieldList copyOfCopied(copied), copyOfAssigned(f);
    copied.copyFrom(QByteArray(300, 'x'));
    f.assign(QByteArray(300, 'y'));
    for (const FieldList *kept : {&copyOfCopied, &copyOfAssigned}) {
        QCOMPARE(kept->count(), fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) QCOMPARE(kept->raw(i).toByteArray(), fields[i]);
    }
    const FieldList never;
    QCOMPARE(FieldList(never).count(), 0); // a list never split copies as one without fields
}

void TstCodecs::cutToWidthNeverHalvesKorean()
{
    const QString name = QStringLiteral("가나다라마바사아자차카타파하거너더러머버"); // 40 bytes
    QCOMPARE(Cp949::byteWidth(name), 40);
    QCOMPARE(Cp949::cutToWidth(name, 30), name.left(15));
    QCOMPARE(Cp949::cutToWidth(QStringLiteral("a가나"), 4), QStringLiteral("a가")); // 5 bytes cut at 4: no half 나
    QCOMPARE(Cp949::cutToWidth(QStringLiteral("abc"), 16), QStringLiteral("abc"));
}

// The code page converter is kept between texts: what one text leaves unfinished (a
// lead byte at its end, a character the code page lacks) must not touch the next.
void TstCodecs::brokenTextDoesNotLeakIntoTheNext()
{
    const QByteArray ga = Cp949::encode(QStringLiteral("가"));
    QCOMPARE(ga.size(), 2);
    // "한" and half of "가": a lead byte left over would pair with the "A" that follows.
    (void)Cp949::decode(QByteArray("\xC7\xD1") + ga.left(1));
    QCOMPARE(Cp949::decode("A" + ga), QStringLiteral("A가"));
    (void)Cp949::encode(QStringLiteral("한\U0001F600"));
    QCOMPARE(Cp949::encode(QStringLiteral("한가")), QByteArray("\xC7\xD1") + ga);
}

QTEST_GUILESS_MAIN(TstCodecs)
#include "tst_codecs.moc"
