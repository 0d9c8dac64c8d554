// The console's CP949 conversion against glibc's iconv, an independent
// implementation, over every two-byte code.
#include "base/Cp949.h"

#include <QtTest>
#include <iconv.h>

// Walks a grid of lead and trail bytes, lets iconv decide which pairs are codes, and checks decode
// and encode against its answer, tallying differences to report after the loop.
class TstCp949Reference : public QObject
{
    Q_OBJECT
private slots:
    void everyTwoByteCodeMatchesIconv();
};

void TstCp949Reference::everyTwoByteCodeMatchesIconv()
{
    // Naming the byte order keeps iconv from writing a byte-order mark, which would count as an
    // extra unit.
    iconv_t cd = iconv_open("UTF-16LE", "CP949");
    QVERIFY(cd != iconv_t(-1));
    int valid = 0, mismatches = 0;
    QStringList firstMismatches;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            char in[2] = {char(lead), char(trail)};
            char16_t out[4] = {};
            char *inp = in, *outp = reinterpret_cast<char *>(out);
            size_t inLeft = 2, outLeft = sizeof out;
            // Resets the descriptor, so a rejected pair cannot affect the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0) continue; // not a code
            ++valid;
            // One unit written leaves 6 of 8 bytes: (8 - 6) / 2 = 1.
            const QString reference = QString::fromUtf16(out, (sizeof out - outLeft) / 2);
            const QString ours = Cp949::decode(QByteArrayView(in, 2));
            const QByteArray back = Cp949::encode(reference);
            if (ours != reference || back != QByteArray(in, 2)) {
                if (++mismatches <= 5)
                    firstMismatches << QString::asprintf("%02X%02X", lead, trail);
            }
        }
    }
    // Closed before the checks, since a failing QVERIFY2 returns at once.
    iconv_close(cd);
    // Without this floor, an iconv that rejected every pair would pass with nothing compared.
    QVERIFY2(valid > 17000, qPrintable(QString::number(valid)));
    QVERIFY2(mismatches == 0, qPrintable(QStringLiteral("%1 mismatches, first: %2").arg(mismatches).arg(firstMismatches.join(' '))));
}

QTEST_GUILESS_MAIN(TstCp949Reference)
#include "tst_cp949_reference.moc"
