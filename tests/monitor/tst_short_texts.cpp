// Short codes come from one shared pool; whatever the pool holds or refuses, the text
// handed back is always the text asked for.
#include "monitor/ShortTexts.h"

#include <QTest>

class TstShortTexts : public QObject
{
    Q_OBJECT
private slots:
    void givesBackTheSameText_data();
    void givesBackTheSameText();
    void fullPoolStillGivesEveryText();
};

void TstShortTexts::givesBackTheSameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one character") << "1";
    QTest::newRow("four characters") << "1026";
    QTest::newRow("five characters (not pooled)") << "10260";
    QTest::newRow("Korean (not pooled)") << QStringLiteral("연결");
    QTest::newRow("empty") << "";
    QTest::newRow("control character") << QStringLiteral("\x01");
}

void TstShortTexts::givesBackTheSameText()
{
    QFETCH(QString, text);
    for (int round = 0; round < 2; ++round) { // the second round reads what the first pooled
        QCOMPARE(ShortTexts::shared(text), text);
        QCOMPARE(ShortTexts::shared(QStringView(text)), text);
        const QByteArray latin = text.toLatin1();
        if (latin == text.toUtf8()) QCOMPARE(ShortTexts::sharedAscii(latin), text);
    }
}

void TstShortTexts::fullPoolStillGivesEveryText()
{
    // Far more distinct codes than the pool keeps: the ones past its bound are not
    // pooled, the ones before it are found again, all of them equal to what was asked.
    for (int round = 0; round < 2; ++round)
        for (int n = 0; n < 10000; ++n) {
            const QByteArray code = QByteArray::number(n, 36).rightJustified(3, '0');
            QCOMPARE(ShortTexts::sharedAscii(code), QString::fromLatin1(code));
        }
}

QTEST_GUILESS_MAIN(TstShortTexts)
#include "tst_short_texts.moc"
