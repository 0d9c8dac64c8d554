// Long work the operator started shows in the header with how far it got, once it
// has run long enough to be taken for a frozen console, and goes when it ends.
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QtTest>

class TstLongWork : public QObject
{
    Q_OBJECT
private slots:
    void markShowsLongWorkUntilItEnds();
};

void TstLongWork::markShowsLongWorkUntilItEnds()
{
    SessionFixture fx;
    LongWork &work = fx.session.longWork;
    const ConferenceHeader &header = fx.session.header;
    QSignalSpy marks(&header, &ConferenceHeader::progressChanged);

    const int hangUps = work.begin(QStringLiteral("전체연결종료"));
    work.progress(hangUps, 45, 100);
    QVERIFY(header.progress().isEmpty()); // just begun: no mark yet
    QVERIFY(marks.wait(5000));
    QCOMPARE(header.progress(), QStringLiteral("전체연결종료 45%"));

    // A second piece of work joins the mark once it too has run long.
    const int saving = work.begin(QStringLiteral("참석현황 저장"));
    QVERIFY(marks.wait(5000));
    QCOMPARE(header.progress(), QStringLiteral("전체연결종료 45% · 참석현황 저장"));

    work.end(hangUps);
    QCOMPARE(header.progress(), QStringLiteral("참석현황 저장"));
    work.end(saving);
    QVERIFY(header.progress().isEmpty());
    QVERIFY(!work.busy());
}

QTEST_GUILESS_MAIN(TstLongWork)
#include "tst_long_work.moc"
