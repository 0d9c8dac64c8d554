// The report's data as JSON, read back the way someone building their own minutes
// would read it, the report's file names, and the one question before a save
// replaces either of its two files.
#include "Meeting.h"
#include "report/ReportFiles.h"
#include "report/ReportJson.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TstReportJson : public QObject
{
    Q_OBJECT
private slots:
    void readBack();
    void fileNames_data();
    void fileNames();
    void replacingAsksOnceForBothFiles_data();
    void replacingAsksOnceForBothFiles();
};

void TstReportJson::readBack()
{
    Meeting m;
    m.route({AcvWire::conference("100"), AcvWire::details("p1", "김민준", "010-1111-0001")});
    m.run({"0 C p1", "0 C p2", "30 T p1~1", "90 T p1~0", "100 X p2", "110 S", "111 Q p2 p3", "115 F",
           "116 Q p3", "130 E", "140 V 1~제1호 의안~찬성~반대~~~~~~~", "150 V 2~0~2~0~0", "160 V 2~1~0~2~1"});
    const QJsonObject root =
        QJsonDocument::fromJson(ReportJson::encode(MeetingSnapshot::build(m.session.report.capture())))
            .object();
    const QJsonObject conf = root["conference"].toObject();
    QCOMPARE(conf["name"].toString(), QStringLiteral("정기총회"));
    QCOMPARE(conf["peakPresent"].toInt(), 2);
    QCOMPARE(conf["finalPresent"].toInt(), 1);
    QCOMPARE(conf["attended"].toInt(), 2);
    QCOMPARE(conf["listed"].toInt(), 3);
    QVERIFY(conf["endedAt"].isNull());
    QCOMPARE(QDateTime::fromString(conf["startedAt"].toString(), Qt::ISODate), m.at(0));
    QCOMPARE(conf["durationSeconds"].toInt(), 160);

    const QJsonArray people = root["participants"].toArray();
    QCOMPARE(people.size(), 3);
    const QJsonObject kim = people[0].toObject(); // by name: 김민준, 박지호, 이서연
    QCOMPARE(kim["name"].toString(), QStringLiteral("김민준"));
    QCOMPARE(kim["phone"].toString(), QStringLiteral("010-1111-0001"));
    QCOMPARE(kim["talkSeconds"].toInt(), 60);
    QCOMPARE(kim["connectedSeconds"].toInt(), 160);
    QCOMPARE(kim["presentNow"].toBool(), true);
    QCOMPARE(people[1].toObject()["attended"].toBool(), false);
    QVERIFY(people[1].toObject()["firstConnected"].isNull());
    const QJsonObject lee = people[2].toObject();
    QCOMPARE(lee["floors"].toInt(), 1);
    QCOMPARE(lee["connectedSeconds"].toInt(), 100);
    QCOMPARE(QDateTime::fromString(lee["lastDisconnected"].toString(), Qt::ISODate), m.at(100));

    const QJsonArray questions = root["questions"].toArray();
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions[0].toObject()["outcome"].toString(), QStringLiteral("ended"));
    QCOMPARE(questions[0].toObject()["floorSeconds"].toInt(), 15);
    QCOMPARE(questions[1].toObject()["outcome"].toString(), QStringLiteral("waiting"));
    QVERIFY(questions[1].toObject()["floorAt"].isNull());

    const QJsonArray votes = root["votes"].toArray();
    QCOMPARE(votes.size(), 1);
    const QJsonObject vote = votes[0].toObject();
    QCOMPARE(vote["question"].toString(), QStringLiteral("제1호 의안"));
    QCOMPARE(vote["notVoted"].toInt(), 0);
    QCOMPARE(vote["totalVotes"].toInt(), 3);
    const QJsonArray answers = vote["answers"].toArray();
    QCOMPARE(answers[0].toObject()["text"].toString(), QStringLiteral("찬성"));
    QCOMPARE(answers[0].toObject()["count"].toInt(), 2);
    QCOMPARE(answers[0].toObject()["sharePercent"].toDouble(), 66.67);
    QCOMPARE(answers[1].toObject()["sharePercent"].toDouble(), 33.33);

    QVERIFY(!root["presence"].toArray().isEmpty());
}

void TstReportJson::fileNames_data()
{
    QTest::addColumn<QString>("conference");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "정기총회"
                           << "회의보고서_정기총회_20261212.pdf";
    QTest::newRow("separators and blanks") << " 2026/12 총회: 1차 "
                                           << "회의보고서_2026_12 총회_ 1차_20261212.pdf";
    QTest::newRow("hidden-file dot") << ".."
                                     << "회의보고서_회의.._20261212.pdf";
    QTest::newRow("no name") << ""
                             << "회의보고서_회의_20261212.pdf";
}

void TstReportJson::fileNames()
{
    QFETCH(QString, conference);
    QFETCH(QString, name);
    QCOMPARE(ReportFiles::defaultFileName(conference, QDate(2026, 12, 12)), name);
    QCOMPARE(ReportFiles::jsonPathFor(QStringLiteral("a/") + name),
             QStringLiteral("a/") + name.chopped(4) + ".json");
}

void TstReportJson::replacingAsksOnceForBothFiles_data()
{
    QTest::addColumn<bool>("pdfThere");
    QTest::addColumn<bool>("jsonThere");
    QTest::addColumn<bool>("answer");
    QTest::newRow("neither there: no question") << false << false << false;
    QTest::newRow("only the JSON, no") << false << true << false;
    QTest::newRow("only the JSON, yes") << false << true << true;
    QTest::newRow("only the PDF, no") << true << false << false;
    QTest::newRow("both, no") << true << true << false;
    QTest::newRow("both, yes") << true << true << true;
}

void TstReportJson::replacingAsksOnceForBothFiles()
{
    QFETCH(bool, pdfThere);
    QFETCH(bool, jsonThere);
    QFETCH(bool, answer);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("회의보고서_정기총회_20261212.pdf"));
    const QString json = ReportFiles::jsonPathFor(pdf);
    if (pdfThere) ReportFiles::writeWhole(pdf, "earlier pdf");
    if (jsonThere) ReportFiles::writeWhole(json, "earlier json");
    ScriptedDialogs dialogs;
    dialogs.answers = {answer};
    const bool asked = pdfThere || jsonThere;
    QCOMPARE(ReportFiles::mayReplace(pdf, dialogs), !asked || answer);
    QCOMPARE(dialogs.questions.size(), asked ? 1 : 0);
    if (!asked) return;
    QStringList named;
    if (pdfThere) named << QDir::toNativeSeparators(pdf);
    if (jsonThere) named << QDir::toNativeSeparators(json);
    QCOMPARE(dialogs.questions.first(), QStringLiteral("이미 있는 파일을 바꾸시겠습니까?\r\r") + named.join('\r'));
    QCOMPARE(dialogs.presets, std::vector<Dialogs::Default>{Dialogs::Default::No});
    // The automatic save asks nobody: it takes a name whose PDF and JSON are both free.
    const QString fresh = ReportFiles::freshPathIn(dir.path(), QStringLiteral("정기총회"), QDate(2026, 12, 12));
    QCOMPARE(QFileInfo(fresh).fileName(), QStringLiteral("회의보고서_정기총회_20261212_2.pdf"));
}

QTEST_GUILESS_MAIN(TstReportJson)
#include "tst_report_json.moc"
