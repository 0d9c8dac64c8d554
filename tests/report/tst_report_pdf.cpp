// The report's PDF read back through its text layer (poppler's pdftotext), as a
// reader searching it would: names, the question, the answers and their counts are
// text, in the embedded Korean font; a meeting too large to list says so.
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

class TstReportPdf : public QObject
{
    Q_OBJECT
private slots:
    void textLayer_data();
    void textLayer();
    void builtOffTheEventLoop();
    void savedWhenTheConferenceEnds_data();
    void savedWhenTheConferenceEnds();
};

namespace {
QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) qFatal("pdftotext (poppler-utils) is needed to read the report back");
    QProcess p;
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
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
    const QString earlier =
        QDir(folder).filePath(ReportFiles::defaultFileName(QStringLiteral("정기총회"), QDate::currentDate()));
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

QTEST_MAIN(TstReportPdf)
#include "tst_report_pdf.moc"
