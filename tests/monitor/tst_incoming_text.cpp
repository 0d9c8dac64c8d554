// A received field is read in place as long as it can be: whatever the shortcut taken
// (an ASCII id widened a word at a time, a text beyond ASCII decoded), the text read is
// the one the code page gives.
#include "base/Cp949.h"
#include "monitor/IncomingText.h"

#include <QTest>

class TstIncomingText : public QObject
{
    Q_OBJECT
private slots:
    void readsAsTheCodePageDecodes_data();
    void readsAsTheCodePageDecodes();
};

void TstIncomingText::readsAsTheCodePageDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray korean = Cp949::encode(QStringLiteral("가"));
    // Every length up to past the two-word reads, ASCII alone or with Korean at
    // either end or in the middle: each read sees only the bytes it was given.
    for (int n = 0; n <= 20; ++n) {
        QByteArray ascii;
        for (int i = 0; i < n; ++i) ascii.append(char('A' + i));
        QTest::addRow("%d ASCII", n) << ascii;
        if (n < 2) continue;
        QTest::addRow("%d, Korean first", n) << korean + ascii.mid(2);
        QTest::addRow("%d, Korean last", n) << ascii.mid(2) + korean;
        QTest::addRow("%d, Korean inside", n) << ascii.left(n / 2 - 1) + korean + ascii.mid(n / 2 + 1);
    }
}

void TstIncomingText::readsAsTheCodePageDecodes()
{
    QFETCH(QByteArray, bytes);
    // The bytes sit between others, so that a read past either end would show.
    const QByteArray padded = QByteArray(16, '~') + bytes + QByteArray(16, '~');
    const QByteArrayView field = QByteArrayView(padded).sliced(16, bytes.size());
    IncomingText::Scratch scratch;
    QCOMPARE(IncomingText::cp949(field).view(scratch).toString(), Cp949::decode(bytes));
}

QTEST_GUILESS_MAIN(TstIncomingText)
#include "tst_incoming_text.moc"
