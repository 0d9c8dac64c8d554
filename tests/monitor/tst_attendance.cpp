// Attendance from the state messages: first connection, last disconnection, each
// connection stretch and the time present, accumulated over reconnections and kept
// when a row leaves; lengths on the monotonic clock whatever the wall clock does.
#include "AcvWire.h"
#include "base/Cp949.h"
#include "monitor/Attendance.h"
#include "support/SessionFixture.h"
#include "vote/VoteCsv.h"

#include <QtTest>

using namespace AcvWire;

class TstAttendance : public QObject
{
    Q_OBJECT
private slots:
    void joinTalkLeaveRejoin();
    void idsDifferingInLetterCaseShareARecord_data();
    void idsDifferingInLetterCaseShareARecord();
    void everyOneOfManyFoundInFirstPresentOrder();
    void detailsChangingOverAndOverStayBounded();
    void csvIsExact();
    void savedOffTheWindowThreadAsOfTheSave();
    void formulaCellsStayText_data();
    void formulaCellsStayText();
    void stateCountsFollowEveryChange();
    void rebuildAfterReconnectionIsNoLeaving();
    void aFreshListClosesEveryOpenStretchAtOnce();
    void connectionStretches_data();
    void connectionStretches();
    void stretchesStayBoundedForALineDroppingAllDay();
    void outageCountsFromTheLinkLoss();
    void defaultFileName_data();
    void defaultFileName();
};

namespace {
struct Clocked : SessionFixture
{
    QDateTime t = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0));
    Attendance attendance{session.table, [this] { return t; }};
    qint64 mono() const { return t.toMSecsSinceEpoch(); } // the wall clock alone: nobody sets it
    static QDateTime moment(int minute, int second)
    {
        return QDateTime(QDate(2026, 12, 12), QTime(10, minute, second));
    }
    void at(int minute, int second, const QByteArray &envelope)
    {
        t = moment(minute, second);
        route(envelope);
    }
    // The CSV's lines after the titles, without the last line's end.
    QStringList csvLines() const
    {
        QStringList lines = QString::fromUtf8(attendance.csv()).split(QStringLiteral("\r\n"));
        lines.removeFirst();
        lines.removeLast();
        return lines;
    }
};
} // namespace

void TstAttendance::joinTalkLeaveRejoin()
{
    Clocked c;
    c.route(list("1", {{"p1", "김민준"}, {"p2", "이서연"}}));
    c.at(0, 0, state("p1", "1", "0"));  // dropped, never present
    c.at(1, 0, state("p1", "1", "2"));  // connected
    c.at(2, 0, state("p1", "1", "5"));  // talking: still the same stretch
    c.at(4, 30, state("p1", "1", "1")); // ended
    c.at(5, 0, state("p1", "1", "4"));  // back, listening
    c.at(6, 0, del("p1"));              // removed while present: the stretch closes
    c.at(7, 0, add("P1", "김민준"));    // added again (other letter case): the same record
    c.at(8, 0, state("P1", "1", "2"));
    c.t = c.moment(8, 30);
    const auto &r = c.attendance.records();
    QCOMPARE(r.size(), size_t(1)); // p2 was never present
    QCOMPARE(r[0].partyId.toString(), QStringLiteral("p1")); // as first seen
    QCOMPARE(r[0].firstConnected, c.moment(1, 0));
    QCOMPARE(r[0].lastDisconnected, c.moment(6, 0));
    QVERIFY(r[0].presentSince.isValid());
    // 10:01-10:04:30, 10:05-10:06 and 10:08-10:08:30: 3.5 + 1 + 0.5 minutes.
    QCOMPARE(r[0].totalMs(c.mono()), qint64(5 * 60 * 1000));
}

void TstAttendance::idsDifferingInLetterCaseShareARecord_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("Latin letters") << "abc"
                                   << "ABC" << true;
    QTest::newRow("mixed") << "User.Kim7"
                           << "uSER.kIM7" << true;
    QTest::newRow("Greek letters") << "αβγ"
                                   << "ΑΒΓ" << true;
    QTest::newRow("full-width letters") << "ｋｉｍ"
                                        << "ＫＩＭ" << true;
    QTest::newRow("one letter differs") << "abc"
                                        << "abd" << false;
    QTest::newRow("one is the other's start") << "abc"
                                              << "ab" << false;
}

void TstAttendance::idsDifferingInLetterCaseShareARecord()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    // Lists and states carry ids as the bridge's bytes, additions and removals as text.
    const QByteArray a = Cp949::encode(first), b = Cp949::encode(second);
    Clocked c;
    // Present under one spelling, removed, then added again and present under the other.
    c.route(list("1", {{a, "가"}}));
    c.at(1, 0, state(a, "1", "2"));
    c.at(2, 0, del(first.toUtf8()));
    c.at(3, 0, add(second.toUtf8(), "가"));
    c.at(3, 0, state(b, "1", "2"));
    c.at(4, 0, state(b, "1", "1"));
    const auto &r = c.attendance.records();
    QCOMPARE(r.size(), same ? size_t(1) : size_t(2));
    QCOMPARE(r[0].partyId.toString(), first); // as first seen
    QCOMPARE(r[0].firstConnected, c.moment(1, 0));
    QCOMPARE(r[0].lastDisconnected, same ? c.moment(4, 0) : c.moment(2, 0));
    QCOMPARE(r[0].totalMs(c.moment(5, 0).toMSecsSinceEpoch()),
             same ? qint64(2 * 60 * 1000) : qint64(60 * 1000));
}

void TstAttendance::everyOneOfManyFoundInFirstPresentOrder()
{
    // Enough participants for the id index to grow many times over.
    constexpr int kCount = 3000;
    Clocked c;
    QList<Entry> entries;
    for (int i = 0; i < kCount; ++i)
        entries.push_back({"id" + QByteArray::number(i), "참석자" + QByteArray::number(i)});
    c.route(list("1", entries));
    // Present in reverse order, then each leaves, then each comes back under its id in
    // capitals: every record must be found again, never made twice.
    for (int i = kCount - 1; i >= 0; --i)
        c.at(1, 0, state("id" + QByteArray::number(i), "1", "2"));
    for (int i = 0; i < kCount; ++i)
        c.at(2, 0, state("id" + QByteArray::number(i), "1", "1"));
    for (int i = 0; i < kCount; ++i)
        c.at(3, 0, state("ID" + QByteArray::number(i), "1", "2"));
    const auto &r = c.attendance.records();
    QCOMPARE(r.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        const AttendanceRecord record = r[size_t(i)];
        const int expected = kCount - 1 - i;
        QCOMPARE(record.partyId.toString(), QStringLiteral("id%1").arg(expected));
        QCOMPARE(record.name.toString(), QStringLiteral("참석자%1").arg(expected));
        QCOMPARE(record.lastDisconnected, c.moment(2, 0));
        QCOMPARE(record.totalMs(c.moment(4, 0).toMSecsSinceEpoch()), qint64(2 * 60 * 1000));
    }
}

void TstAttendance::detailsChangingOverAndOverStayBounded()
{
    Clocked c;
    c.route(list("1", {{"a", "가"}, {"b", "나"}, {"c", "다"}}));
    c.at(1, 0, state("a", "1", "2"));
    c.at(1, 0, state("b", "1", "2"));
    c.at(1, 0, state("c", "1", "2"));
    // b's name and phone change a thousand times, each followed by a change of presence
    // that carries them into b's record; a and c never change.
    const auto &r = c.attendance.records();
    for (int i = 1; i <= 1000; ++i) {
        const QByteArray n = QByteArray::number(i);
        c.at(2, 0, details("b", "이름" + n, "010-" + n));
        c.at(2, 0, state("b", "1", i % 2 ? "1" : "2"));
        qsizetype held = 0;
        for (const AttendanceRecord record : r)
            held += record.partyId.size() + record.name.size() + record.phone.size() + record.company.size();
        QVERIFY2(
            r.textUnits() <= 2 * held,
            qPrintable(
                QStringLiteral("%1 units held for %2 after %3 changes").arg(r.textUnits()).arg(held).arg(i)));
    }
    const QStringList lines = c.csvLines();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("\"가\",\"\",\"\",\"a\",")), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("\"이름1000\",\"010-1000\",\"\",\"b\",")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("\"다\",\"\",\"\",\"c\",")), qPrintable(lines[2]));
}

void TstAttendance::csvIsExact()
{
    Clocked c;
    c.route({list("1", {{"a", "=합계"}}), details("a", "=합계", "010-1\"2")});
    c.at(1, 0, state("a", "1", "2"));
    c.at(3, 5, state("a", "1", "1"));
    const QByteArray expected = "\xEF\xBB\xBF" + QStringLiteral(
        "참석자명,전화번호,회사명,ID,최초접속,마지막종료,총접속시간,현재접속\r\n"
        "\"'=합계\",\"010-1\"\"2\",\"\",\"a\",\"2026-12-12 10:01:00\",\"2026-12-12 10:03:05\",\"00:02:05\",\"아니요\"\r\n")
                                                    .toUtf8();
    QCOMPARE(c.attendance.csv(), expected);
}

void TstAttendance::savedOffTheWindowThreadAsOfTheSave()
{
    Clocked c;
    c.route(list("1", {{"a", "김민준"}}));
    c.at(1, 0, state("a", "1", "2"));
    const QByteArray asSaved = c.attendance.csv();
    const QString path = c.dir.filePath(QStringLiteral("참석현황.csv"));
    QObject context;
    QStringList outcomes;
    c.attendance.saveInBackground(path, c.session.longWork, &context, [&](const QString &f) { outcomes << f; });
    // What changes after the operator saved is not in the file, however much the
    // records and their texts are rewritten meanwhile.
    c.at(2, 0, state("a", "1", "1"));
    for (int i = 0; i < 200; ++i) {
        c.route(details("a", "이름" + QByteArray::number(i)));
        c.at(3, 0, state("a", "1", i % 2 ? "1" : "2"));
    }
    c.route(add("b", "이서연"));
    c.at(3, 0, state("b", "1", "2"));
    QTRY_COMPARE(outcomes, QStringList{QString()});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), asSaved);

    // A folder that is not there: the failure comes back naming the file, and nothing is written.
    const QString nowhere = c.dir.filePath(QStringLiteral("없는폴더/참석현황.csv"));
    c.attendance.saveInBackground(nowhere, c.session.longWork, &context, [&](const QString &f) { outcomes << f; });
    QTRY_COMPARE(outcomes.size(), 2);
    QVERIFY2(outcomes[1].contains(QStringLiteral("참석현황.csv")), qPrintable(outcomes[1]));
    QVERIFY(!QFile::exists(nowhere));
    QVERIFY(!c.session.longWork.busy());
}

void TstAttendance::formulaCellsStayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell"); // as a spreadsheet must show it
    QTest::newRow("equals") << "=1+1" << "'=1+1";
    QTest::newRow("plus") << "+82 10" << "'+82 10";
    QTest::newRow("minus") << "-5" << "'-5";
    QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("tab") << "\t=1" << "'\t=1";
    QTest::newRow("carriage return") << "\r=1" << "'\r=1";
    QTest::newRow("inside only") << "a=b-c" << "a=b-c";
    QTest::newRow("Korean") << "김민준" << "김민준";
}

void TstAttendance::formulaCellsStayText()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    // The attendance list and the vote results guard the same way.
    Clocked c;
    c.route(list("1", {{"a", text.toUtf8()}}));
    c.at(1, 0, state("a", "1", "2"));
    QCOMPARE(c.attendance.records().at(0).name.toString(), text);
    const QString line = QString::fromUtf8(c.attendance.csv()).split("\r\n").at(1);
    QVERIFY2(line.startsWith('"' + cell + "\","), qPrintable(line));
    QCOMPARE(VoteCsv::text(text), cell);
}

void TstAttendance::stateCountsFollowEveryChange()
{
    SessionFixture fx;
    fx.route({conference("10"), list("1", {{"a", "가"}, {"b", "나"}, {"c", "다"}})});
    auto counts = [&] { return fx.session.header.stateCounts(); };
    fx.route({state("a", "1", "5"), state("b", "1", "4"), state("c", "1026", "3")});
    QCOMPARE(counts(), QStringLiteral("대화 1 · 듣기 1 · 뮤직 1 · 대기 0 · 보류 0 · 종료 0"));
    fx.route({state("a", "1", "4"), state("c", "1024", "3")}); // talk -> listen, music -> waiting
    QCOMPARE(counts(), QStringLiteral("대화 0 · 듣기 2 · 뮤직 0 · 대기 1 · 보류 0 · 종료 0"));
    fx.route({state("b", "1", "1"), del("a")}); // one leaves, one is removed
    QCOMPARE(counts(), QStringLiteral("대화 0 · 듣기 0 · 뮤직 0 · 대기 1 · 보류 0 · 종료 1"));
    fx.route({add("a", "가"), state("a", "1025", "3")}); // added again, on hold
    QCOMPARE(counts(), QStringLiteral("대화 0 · 듣기 0 · 뮤직 0 · 대기 1 · 보류 1 · 종료 1"));
    fx.route(list("1", {{"z", "하"}})); // a fresh list starts from nothing
    QCOMPARE(counts(), QStringLiteral("대화 0 · 듣기 0 · 뮤직 0 · 대기 0 · 보류 0 · 종료 0"));
}

void TstAttendance::rebuildAfterReconnectionIsNoLeaving()
{
    Clocked c;
    c.route(list("1", {{"a", "가"}, {"b", "나"}}));
    c.at(1, 0, state("a", "1", "2"));
    c.at(1, 0, state("b", "1", "2"));
    c.t = c.moment(5, 0);
    c.attendance.holdOverRebuild(); // the link came back at 10:05: a fresh list follows
    c.at(5, 1, list("1", {{"a", "가"}, {"b", "나"}}));
    c.at(5, 2, state("a", "1", "2")); // a is still there; b is not
    c.at(5, 30, state("b", "1", "1"));
    c.attendance.settleAfterRebuild();
    c.t = c.moment(10, 0);
    const auto &r = c.attendance.records();
    QVERIFY(!r[0].lastDisconnected.isValid());          // a never left
    QCOMPARE(r[0].totalMs(c.mono()), qint64(9 * 60 * 1000)); // 10:01 to 10:10, unbroken
    QCOMPARE(r[1].lastDisconnected, c.moment(5, 0));    // b: gone by the reconnection
    QCOMPARE(r[1].totalMs(c.mono()), qint64(4 * 60 * 1000));
}

void TstAttendance::aFreshListClosesEveryOpenStretchAtOnce()
{
    // A fresh list (no reconnection held) empties the table: whoever was present leaves
    // at that moment, with what the console last knew of them.
    Clocked c;
    c.route(list("1", {{"a", "가"}, {"b", "나"}, {"c", "다"}}));
    c.at(1, 0, state("a", "1", "2"));
    c.at(2, 0, state("b", "1", "2"));
    c.at(2, 0, state("c", "1", "4"));
    c.at(3, 0, state("b", "1", "1"));         // b left at 10:03
    c.at(4, 0, details("c", "다른이름", "0101234")); // c renamed while present
    c.at(5, 0, list("1", {{"z", "라"}}));       // 10:05: the table emptied and refilled
    c.t = c.moment(9, 0);
    const auto &r = c.attendance.records();
    QCOMPARE(r.size(), size_t(3));
    const qint64 minute = 60 * 1000;
    const struct
    {
        QString name;
        int lastOffMinute;
        qint64 total;
    } expected[] = {{QStringLiteral("가"), 5, 4 * minute}, {QStringLiteral("나"), 3, 1 * minute},
                    {QStringLiteral("다른이름"), 5, 3 * minute}};
    for (size_t i = 0; i < r.size(); ++i) {
        QCOMPARE(r[i].name.toString(), expected[i].name);
        QCOMPARE(r[i].lastDisconnected, c.moment(expected[i].lastOffMinute, 0));
        QVERIFY(!r[i].presentSince.isValid());
        QCOMPARE(r[i].totalMs(c.mono()), expected[i].total);
    }
    QCOMPARE(r[2].phone.toString(), QStringLiteral("0101234"));
}

namespace {
// A participant's stretches as "joined-left/seconds(+folded)" in minutes:seconds
// after 10:00 of the wall clock ("…" while still connected).
QStringList stretchesOf(const AttendanceRecords &r, size_t i, const QDateTime &base)
{
    QStringList out;
    auto at = [&base](qint64 ms) {
        const qint64 s = base.secsTo(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    r.forEachStretch(i, [&](const AttendanceStretch &s) {
        out << at(s.joinedMs) + QLatin1Char('-') +
                   (s.leftMs == PackedAttendance::kNever ? QStringLiteral("…") : at(s.leftMs)) +
                   QStringLiteral("/%1").arg(s.ms / 1000) +
                   (s.folded ? QStringLiteral("+%1").arg(s.folded) : QString());
    });
    return out;
}
} // namespace

void TstAttendance::connectionStretches_data()
{
    QTest::addColumn<QStringList>(
        "steps"); // "mm:ss id state" (C connected, L listening, X hung up, D removed, H host details)
    QTest::addColumn<QStringList>("stretches");
    QTest::addColumn<bool>("host");

    QTest::newRow("joins and leaves")
        << QStringList{"1:00 a C", "1:30 a L", "2:00 a X", "4:00 a C", "4:10 a X", "5:00 a C"}
        << QStringList{"1:00-2:00/60", "4:00-4:10/10", "5:00-…/0"} << false;
    QTest::newRow("removed while present, added again")
        << QStringList{"1:00 a C", "2:00 a D", "3:00 a A", "3:30 a C", "3:45 a X"}
        << QStringList{"1:00-2:00/60", "3:30-3:45/15"} << false;
    QTest::newRow("the host") << QStringList{"0:30 a H", "1:00 a C", "2:00 a X"}
                              << QStringList{"1:00-2:00/60"} << true;
}

void TstAttendance::connectionStretches()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, stretches);
    QFETCH(bool, host);
    Clocked c;
    c.route(list("1", {{"a", "가"}}));
    for (const QString &step : steps) {
        const QStringList w = step.split(QLatin1Char(' '));
        const QStringList ms = w[0].split(QLatin1Char(':'));
        const QString &what = w[2];
        const QByteArray id = w[1].toUtf8();
        const QByteArray envelope = what == "C"   ? state(id, "1", "2")
                                    : what == "L" ? state(id, "1", "4")
                                    : what == "X" ? state(id, "1", "1")
                                    : what == "D" ? del(id)
                                    : what == "A" ? add(id, "가")
                                                  : details(id, "가", "", "1");
        c.at(ms[0].toInt(), ms[1].toInt(), envelope);
    }
    const AttendanceRecords &r = c.attendance.records();
    QCOMPARE(r.size(), size_t(1));
    QCOMPARE(stretchesOf(r, 0, c.moment(0, 0)), stretches);
    QCOMPARE(r[0].connections, quint32(stretches.size()));
    QCOMPARE(r[0].host, host);
}

void TstAttendance::stretchesStayBoundedForALineDroppingAllDay()
{
    // A line dropping every ten seconds for an hour: the first stretches are kept as
    // they were; the last kept takes in the rest and counts them; the total is exact.
    Clocked c;
    c.route(list("1", {{"a", "가"}}));
    const int drops = 360;
    for (int k = 0; k < drops; ++k) {
        c.at(k / 6, (k % 6) * 10, state("a", "1", "2"));
        c.at(k / 6, (k % 6) * 10 + 4, state("a", "1", "1"));
    }
    const AttendanceRecords &r = c.attendance.records();
    const QStringList kept = stretchesOf(r, 0, c.moment(0, 0));
    QCOMPARE(kept.size(), qsizetype(AttendanceRecords::kMaxStretches));
    QCOMPARE(kept.first(), QStringLiteral("0:00-0:04/4"));
    QCOMPARE(kept[30], QStringLiteral("5:00-5:04/4"));
    const int folded = drops - AttendanceRecords::kMaxStretches;
    QCOMPARE(kept.last(), QStringLiteral("5:10-59:54/%1+%2").arg(4 * (folded + 1)).arg(folded));
    QCOMPARE(r[0].connections, quint32(drops));
    QCOMPARE(r[0].totalMs(c.mono()), qint64(drops) * 4000);
}

void TstAttendance::outageCountsFromTheLinkLoss()
{
    // The wall clock set back an hour during the outage changes no length: the stretch
    // of whoever is not back ends when the link went, ten minutes after it began.
    SessionFixture fx;
    QDateTime wall(QDate(2026, 12, 12), QTime(10, 0, 0), Qt::UTC);
    qint64 mono = 5'000'000;
    Attendance attendance(fx.session.table, Attendance::Clock([&] {
                              return ClockReading{wall.toMSecsSinceEpoch(), mono};
                          }));
    auto pass = [&](int seconds) {
        wall = wall.addSecs(seconds);
        mono += qint64(seconds) * 1000;
    };
    attendance.linkLost(attendance.now()); // a link that failed at start-up dates no outage
    attendance.linkUp();
    fx.route({list("1", {{"a", "가"}, {"b", "나"}}), state("a", "1", "2"), state("b", "1", "2")});
    pass(600);
    attendance.linkLost(attendance.now());
    pass(30);
    wall = wall.addSecs(-3600); // set back while the link was down
    attendance.holdOverRebuild();
    fx.route({list("1", {{"a", "가"}, {"b", "나"}}), state("a", "1", "2")});
    pass(10);
    attendance.settleAfterRebuild();
    pass(20);
    const AttendanceRecords &r = attendance.records();
    QCOMPARE(r[0].totalMs(mono), qint64(660) * 1000); // a never left
    QCOMPARE(r[1].totalMs(mono), qint64(600) * 1000); // b: gone when the link was lost
    QCOMPARE(r[1].lastDisconnected, QDateTime(QDate(2026, 12, 12), QTime(10, 10, 0), Qt::UTC));
    QVERIFY(!r[1].presentSince.isValid());
}

void TstAttendance::defaultFileName_data()
{
    QTest::addColumn<QString>("conference");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "2026 정기 주주총회" << "참석현황_2026 정기 주주총회_20261212.csv";
    QTest::newRow("separators made safe") << "a/b\\c:d" << "참석현황_a_b_c_d_20261212.csv";
    QTest::newRow("no name") << "  " << "참석현황_회의_20261212.csv";
    QTest::newRow("a dot file never") << "..x" << "참석현황_회의..x_20261212.csv";
}

void TstAttendance::defaultFileName()
{
    QFETCH(QString, conference);
    QTEST(Attendance::defaultFileName(conference, QDate(2026, 12, 12)), "file");
}

QTEST_GUILESS_MAIN(TstAttendance)
#include "tst_attendance.moc"
