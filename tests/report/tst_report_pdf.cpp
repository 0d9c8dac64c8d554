// The report's PDF read back through its text layer (poppler's pdftotext), as a
// reader searching it would: names, the question, the answers and their counts are
// text, in the embedded Korean font; a meeting too large to list says so, and lists
// those who attended first; a name in any script, or with a line break, a tab or a
// direction override in it, reads back as given, on its own row. Saving over an
// earlier report's JSON asks first.
#include "Meeting.h"
#include "report/ReportFiles.h"
#include "report/ui/ReportBuilder.h"
#include "report/ui/ReportCharts.h"
#include "report/ui/ReportPdf.h"
#include "report/ui/ReportSaving.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>

class TstReportPdf : public QObject
{
    Q_OBJECT
private slots:
    void textLayer_data();
    void textLayer();
    void namesStayOnTheirRow_data();
    void namesStayOnTheirRow();
    void bridgeTextsStayOnOneLine();
    void attendeesBeforeAbsentees_data();
    void attendeesBeforeAbsentees();
    void recordTexts();
    void gapsAreShown();
    void builtOffTheEventLoop();
    void savedWhenTheConferenceEnds_data();
    void savedWhenTheConferenceEnds();
    void savingOverAnEarlierJsonAsksFirst_data();
    void savingOverAnEarlierJsonAsksFirst();
};

namespace {
bool havePdfText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// layout: lines as they stand on the page, a table's row on one line.
QString pdfText(const QString &path, bool layout = false)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) qFatal("pdftotext (poppler-utils) is needed to read the report back");
    QProcess p;
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")};
    if (layout) args.prepend(QStringLiteral("-layout"));
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void fill(Meeting &m, int extra)
{
    if (extra > 0) {
        QList<AcvWire::Entry> many;
        for (int i = 0; i < extra; ++i)
            many.append({"x" + QByteArray::number(i), "하" + QByteArray::number(100000 + i)});
        m.route(AcvWire::list("2", many));
    }
    m.route({AcvWire::conference("100"), AcvWire::details("p2", "이서연", "010-2222-0002")});
    m.run({"0 C p1", "0 C p2", "10 T p2~1", "70 T p2~0", "80 S", "81 Q p3 p1", "85 F", "86 Q p1", "120 E",
           "130 V 1~제1호 의안: 사외이사 선임의 건~찬성~반대~기권~~~~~~", "140 V 2~0~1500~0~0~0",
           "200 V 2~1~7~1234~617~1"});
}

// The meeting's report as its PDF's text.
QString reportText(Meeting &m, bool layout = false, qsizetype listLimit = ReportPdf::kListedParticipants)
{
    MeetingCapture capture = m.session.report.capture();
    const ReportCharts::Pictures charts = ReportCharts::render(capture.presence, capture.votes);
    const QString path = m.dir.filePath(QStringLiteral("report.pdf"));
    ReportFiles::writeWhole(
        path, ReportPdf::render(MeetingSnapshot::build(std::move(capture)), charts, {}, listLimit));
    return pdfText(path, layout);
}

// The first control character in text other than pdftotext's own line and page breaks,
// direction controls included; none: an empty string.
QString controlIn(const QString &text)
{
    for (const QChar c : text)
        if ((c.category() == QChar::Other_Control && c != u'\n' && c != u'\f') ||
            (c.unicode() >= 0x202A && c.unicode() <= 0x202E) ||
            (c.unicode() >= 0x2066 && c.unicode() <= 0x2069))
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return {};
}

// Whether a line of text holds every one of parts, blanks the layout widened counted as one.
bool onOneLine(const QString &text, const QStringList &parts)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (std::all_of(parts.begin(), parts.end(), [&](const QString &p) { return simple.contains(p); }))
            return true;
    }
    return false;
}
} // namespace

void TstReportPdf::textLayer_data()
{
    QTest::addColumn<int>("extra"); // participants beyond the three named ones
    QTest::addColumn<bool>("cut");
    QTest::newRow("a small meeting") << 0 << false;
    QTest::newRow("more than the PDF lists") << ReportPdf::kListedParticipants << true;
}

void TstReportPdf::textLayer()
{
    QFETCH(int, extra);
    QFETCH(bool, cut);
    Meeting m;
    fill(m, extra);
    MeetingCapture capture = m.session.report.capture();
    const ReportCharts::Pictures charts = ReportCharts::render(capture.presence, capture.votes);
    QVERIFY(!charts.presence.isNull());
    QCOMPARE(charts.votes.size(), size_t(1));
    const QString path = m.dir.filePath(QStringLiteral("report.pdf"));
    ReportFiles::writeWhole(path, ReportPdf::render(MeetingSnapshot::build(std::move(capture)), charts));
    const QString text = pdfText(path);
    if (qEnvironmentVariableIsSet("KEEP_PDF")) QFile::copy(path, qEnvironmentVariable("KEEP_PDF"));
    for (const QString &expected :
         {QStringLiteral("회의 보고서"), QStringLiteral("정기총회"), QStringLiteral("김민준"),
          QStringLiteral("이서연"), QStringLiteral("010-2222-0002"), QStringLiteral("박지호"),
          QStringLiteral("불참"),
          QStringLiteral("00:01:00"), // 이서연's talk time
          QStringLiteral("발언 종료"), QStringLiteral("제1호 의안: 사외이사 선임의 건"),
          QStringLiteral("찬성"), QStringLiteral("반대"), QStringLiteral("기권"), QStringLiteral("1,234"),
          QStringLiteral("617"), QStringLiteral("66.63"), QStringLiteral("미투표: 7명"),
          QStringLiteral("진행 중")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    QCOMPARE(text.contains(QStringLiteral("5,000명만")), cut);
    // By name the extra participants ("하...") come last: the first of them is listed, the very last only
    // when not cut.
    if (cut) {
        QVERIFY(text.contains(QStringLiteral("하100000")));
        QVERIFY(!text.contains(QStringLiteral("하%1").arg(100000 + extra - 1)));
    }
}

void TstReportPdf::namesStayOnTheirRow_data()
{
    QTest::addColumn<QByteArray>("name"); // as the directory gives it
    QTest::addColumn<QString>("shown");
    QTest::newRow("Thai") << QByteArray("ณัฐวุฒิ ศรีสุข") << QStringLiteral("ณัฐวุฒิ ศรีสุข");
    QTest::newRow("Devanagari") << QByteArray("अमित शर्मा") << QStringLiteral("अमित शर्मा");
    QTest::newRow("CJK extension B") << QByteArray("𠮷田 𠀀子") << QStringLiteral("𠮷田 𠀀子");
    QTest::newRow("line feed") << QByteArray("홍길동\n영업부") << QStringLiteral("홍길동␊영업부");
    QTest::newRow("tab") << QByteArray("김철수\t대리") << QStringLiteral("김철수␉대리");
    QTest::newRow("carriage return, line separator")
        << QByteArray("최유리\r\n\u2028과장") << QStringLiteral("최유리␍␊␤과장");
    QTest::newRow("right-to-left override") << QByteArray("\u202Egepj.exe") << QStringLiteral("gepj.exe");
}

void TstReportPdf::namesStayOnTheirRow()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    if (!havePdfText()) QSKIP("pdftotext (poppler-utils) reads the report back");
    Meeting m;
    m.route(AcvWire::details("p3", name, "010-3333-0003")); // never connects, queues for the floor
    fill(m, 0);
    const QString text = reportText(m, true);
    // The name whole, on one line with the rest of its row: the phone number and "불참".
    QVERIFY2(onOneLine(text, {shown, QStringLiteral("010-3333-0003"), QStringLiteral("불참")}),
             qPrintable(text));
    QVERIFY2(text.count(shown) >= 2, qPrintable(text)); // and in the question log
    QCOMPARE(controlIn(text), QString());
}

void TstReportPdf::bridgeTextsStayOnOneLine()
{
    if (!havePdfText()) QSKIP("pdftotext (poppler-utils) reads the report back");
    Meeting m;
    m.route(AcvWire::details("p2", "이서연"));
    m.route(AcvWire::conference("100"));
    m.route("KV~7~" + QByteArray(Wire::Command::ConferenceAttributes) + "~1~" +
            AcvWire::wide("정기\n총회 \u202E2026") + "~a~b~c~d~e~f~g~100");
    m.run({"0 C p1", "0 C p2", "130 V 1~제1호\t의안~찬성\t(원안)~반대~기권~~~~~~", "140 V 2~0~1500~0~0~0",
           "200 V 2~1~7~12~3~1"});
    const QString text = reportText(m, true);
    QVERIFY2(onOneLine(text, {QStringLiteral("정기␊총회 2026")}), qPrintable(text));
    QVERIFY2(onOneLine(text, {QStringLiteral("회의 보고서 - 정기␊총회 2026")}),
             qPrintable(text)); // the footer
    QVERIFY2(onOneLine(text, {QStringLiteral("투표 1. 제1호␉의안")}), qPrintable(text));
    QVERIFY2(onOneLine(text, {QStringLiteral("찬성␉(원안)"), QStringLiteral("12")}), qPrintable(text));
    QCOMPARE(controlIn(text), QString());
}

void TstReportPdf::attendeesBeforeAbsentees_data()
{
    // Attendees 김민준, 이서연, 하01-하03; absentees 가01-가06 and 박지호. By name alone
    // the absentees "가" come first and the attendees "하" fall past a limit.
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("note"); // under the table; none when everyone fits
    QTest::newRow("absentees past the limit")
        << 8 << QStringList{"김민준", "이서연", "하01", "하02", "하03", "가01", "가02", "가03"}
        << QStringList{"가04", "가05", "가06"} << QStringLiteral("불참자 4명은 싣지 않았습니다.");
    QTest::newRow("attendees past the limit")
        << 3 << QStringList{"김민준", "이서연", "하01"} << QStringList{"하02", "하03", "가01"}
        << QStringLiteral("참석자 2명, 불참자 7명은 싣지 않았습니다.");
    QTest::newRow("everyone fits") << 12 << QStringList{"김민준", "이서연", "하01",  "하03",
                                                        "가01",   "가06",   "박지호"}
                                   << QStringList{} << QString();
}

void TstReportPdf::attendeesBeforeAbsentees()
{
    QFETCH(int, limit);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, left);
    QFETCH(QString, note);
    if (!havePdfText()) QSKIP("pdftotext (poppler-utils) reads the report back");
    Meeting m;
    QList<AcvWire::Entry> crowd;
    for (const char *id : {"h01", "h02", "h03", "g01", "g02", "g03", "g04", "g05", "g06"})
        crowd.append({id, QByteArray(id[0] == 'h' ? "하" : "가") + (id + 1)});
    m.route(AcvWire::list("2", crowd));
    m.run({"0 C h01", "0 C h02", "0 C h03"});
    fill(m, 0);
    const QString text = reportText(m, false, limit);
    for (const QString &name : listed)
        QVERIFY2(text.contains(name), qPrintable(name));
    for (const QString &name : left)
        QVERIFY2(!text.contains(name), qPrintable(name));
    if (note.isEmpty()) {
        QVERIFY(!text.contains(QStringLiteral("싣지 않았습니다")));
        QVERIFY(!text.contains(QStringLiteral("명만 싣습니다")));
        return;
    }
    QVERIFY2(text.contains(note), qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("명단이 12명이어서 참석자부터 이름순으로 %1명만 싣습니다.").arg(limit)),
        qPrintable(text));
}

void TstReportPdf::recordTexts()
{
    // The host's role, the connections counted, a questioner the period's end left
    // waiting, a vote first seen finished, and a time on the next day with its seconds.
    Meeting m;
    m.route({AcvWire::conference("100"), AcvWire::details("p1", "김민준", "", "1")});
    m.run({"0 C p1", "10 S", "11 Q p2 p3", "12 F", "13 Q p3", "20 E", "30 V 1~제2호 의안~가~나~~~~~~~",
           "31 V 2~1~0~3~2", "40 X p1", "50 C p1", "93605 X p1", "93606 Z"});
    const MeetingCapture capture = m.session.report.capture();
    const QString path = m.dir.filePath(QStringLiteral("record.pdf"));
    ReportFiles::writeWhole(path, ReportPdf::render(MeetingSnapshot::build(capture), {}));
    const QString text = pdfText(path);
    const QString nextDay = m.at(93605).toLocalTime().toString(QStringLiteral("MM-dd HH:mm:ss"));
    for (const QString &expected :
         {QStringLiteral("역할"), QStringLiteral("주최자"), QStringLiteral("접속횟수"),
          QStringLiteral("질의응답 종료 때 대기 중"), QStringLiteral("시작: 시작 시각 모름"),
          QStringLiteral("종료: 종료 시각 모름"), nextDay})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    QVERIFY(!text.contains(QStringLiteral("대기 중 삭제")));
    QVERIFY(!text.contains(QStringLiteral("진행 중")));
}

// What the console could not see is shown as a gap, never filled in.
void TstReportPdf::gapsAreShown()
{
    Meeting m;
    m.run({"0 C p1", "60 L", "70 R", "80 C p1", "90 L"});
    const QString path = m.dir.filePath(QStringLiteral("gaps.pdf"));
    ReportFiles::writeWhole(path, ReportPdf::render(MeetingSnapshot::build(m.session.report.capture()), {}));
    const QString text = pdfText(path);
    auto hms = [&m](int second) { return m.at(second).toLocalTime().toString(QStringLiteral("HH:mm:ss")); };
    const QString shown = QStringLiteral("기록 없음 %1~%2, %3~").arg(hms(60), hms(70), hms(90));
    QVERIFY2(text.contains(shown), qPrintable(text));
}

void TstReportPdf::builtOffTheEventLoop()
{
    Meeting m;
    fill(m, 0);
    ReportBuilder builder(m.session.report, m.session.header);
    QStringList shown;
    connect(&m.session.header, &ConferenceHeader::activityChanged, &builder,
            [&](const QString &t) { shown << t; });
    const QString path = m.dir.filePath(QStringLiteral("회의보고서.pdf"));
    QVERIFY(builder.start(path));
    QVERIFY(!builder.start(path)); // one at a time
    QVERIFY(!builder.waitForFinished().has_value());
    QVERIFY(pdfText(path).contains(QStringLiteral("이서연")));
    QFile json(ReportFiles::jsonPathFor(path));
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(json.readAll()).object()["conference"].toObject()["name"].toString(),
             QStringLiteral("정기총회"));
    QVERIFY(shown.first().startsWith(QStringLiteral("회의 보고서 작성 중")));
    QCOMPARE(m.session.header.activity(), QString()); // the mark goes when the report is written

    // A folder that is not there: the failure names the file, nothing half-written stays.
    QVERIFY(builder.start(m.dir.filePath(QStringLiteral("없는 폴더/보고서.pdf"))));
    const std::optional<ConsoleError> failed = builder.waitForFinished();
    QVERIFY(failed.has_value());
    QCOMPARE(failed->kind(), ConsoleError::Kind::InOut);
    QVERIFY2(failed->message().contains(QStringLiteral("보고서.pdf")), qPrintable(failed->message()));
}

void TstReportPdf::savedWhenTheConferenceEnds_data()
{
    QTest::addColumn<bool>("folderThere");
    QTest::newRow("in the data folder, beside the day's earlier report") << true;
    QTest::newRow("the folder has gone") << false;
}

void TstReportPdf::savedWhenTheConferenceEnds()
{
    QFETCH(bool, folderThere);
    Meeting m;
    fill(m, 0);
    m.session.values.confId = QStringLiteral("C7");
    QWidget window;
    auto *saving = new ReportSaving(m.session.report, m.session.header, m.session.conferenceEnd,
                                    m.session.reporter, m.dialogs, window);
    const QString folder = m.dir.filePath(folderThere ? QStringLiteral("data") : QStringLiteral("gone"));
    QDir().mkpath(m.dir.filePath(QStringLiteral("data")));
    saving->setFolder(folder);
    // Filed under the meeting's day, whenever it is saved.
    const QString earlier = QDir(folder).filePath(
        ReportFiles::defaultFileName(QStringLiteral("정기총회"), m.t0.toLocalTime().date()));
    if (folderThere) ReportFiles::writeWhole(earlier, "earlier");

    m.t = m.at(300);
    m.route("KV~1~BV.B.AC.DEL~B1~C7"); // the bridge removed the conference
    QCOMPARE(m.dialogs.informs.size(), 1);
    const QString box = m.dialogs.informs.first();
    QVERIFY(m.session.lifecycle.closing()); // the console closes either way
    if (!folderThere) {
        QVERIFY2(
            box.startsWith(QStringLiteral("회의가 종료되었습니다.\r\r회의 보고서를 저장하지 못했습니다.\r")),
            qPrintable(box));
        return;
    }
    const QString saved = QDir::toNativeSeparators(earlier.chopped(4) + QStringLiteral("_2.pdf"));
    QCOMPARE(box, QStringLiteral("회의가 종료되었습니다.\r\r회의 보고서를 저장했습니다.\r") + saved);
    QFile old(earlier);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("earlier"));
    QVERIFY(pdfText(QDir::fromNativeSeparators(saved))
                .contains(QStringLiteral("종료: ") +
                          m.at(300).toLocalTime().toString(QStringLiteral("HH:mm:ss"))));
    QFile json(ReportFiles::jsonPathFor(QDir::fromNativeSeparators(saved)));
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(QDateTime::fromString(
                 QJsonDocument::fromJson(json.readAll())["conference"]["endedAt"].toString(), Qt::ISODate),
             m.at(300));
}

void TstReportPdf::savingOverAnEarlierJsonAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("아니요: nothing written") << false;
    QTest::newRow("예: both written") << true;
}

void TstReportPdf::savingOverAnEarlierJsonAsksFirst()
{
    QFETCH(bool, answer);
    Meeting m;
    fill(m, 0);
    QWidget window;
    auto *saving = new ReportSaving(m.session.report, m.session.header, m.session.conferenceEnd,
                                    m.session.reporter, m.dialogs, window);
    // The operator picks a new PDF name beside the JSON of an earlier report.
    const QString pdf = m.dir.filePath(QStringLiteral("보고서.pdf"));
    const QString json = ReportFiles::jsonPathFor(pdf);
    ReportFiles::writeWhole(json, "earlier");
    saving->setPathChooser([&pdf](const QString &) { return pdf; });
    m.dialogs.answers = {answer};
    saving->save();
    QCOMPARE(m.dialogs.questions,
             QStringList{QStringLiteral("이미 있는 파일을 바꾸시겠습니까?\r\r") + QDir::toNativeSeparators(json)});
    if (answer) QVERIFY(!saving->builder().waitForFinished().has_value());
    QVERIFY(!saving->builder().busy());
    QFile written(json);
    QVERIFY(written.open(QIODevice::ReadOnly));
    if (!answer) {
        QCOMPARE(written.readAll(), QByteArray("earlier"));
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(m.dialogs.informs.isEmpty());
        return;
    }
    QCOMPARE(QJsonDocument::fromJson(written.readAll()).object()["conference"].toObject()["name"].toString(),
             QStringLiteral("정기총회"));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("이서연")));
    QCOMPARE(m.dialogs.informs,
             QStringList{QStringLiteral("회의 보고서를 저장했습니다.\r") + QDir::toNativeSeparators(pdf)});
}

QTEST_MAIN(TstReportPdf)
#include "tst_report_pdf.moc"
