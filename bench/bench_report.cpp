// The meeting report on a large conference. First the recorder on the hot path:
// participant changes (2,000 a second in the live conference) routed in drain
// slices with the recorder attached, against the same console with the recorder's
// listeners detached, in the same run. Then the report itself at two sizes: the
// stall while the record is copied and the charts drawn on the event loop, the
// longest the event loop waits while the PDF and JSON are built on the worker, the
// time until both files are written, and their sizes. Not a test of time: the
// figures are printed, and the run fails only when the report is not written whole.
//
//   bench_report           10,000 and 100,000 participants, 200,000 changes
//   bench_report --quick   2,000 participants, 20,000 changes (smoke check)
#include "BenchArgs.h"
#include "BenchSupport.h"
#include "core/ConsoleCore.h"
#include "wire/Commands.h"
#include "wire/ParticipantListPage.h"
#include "wire/WideText.h"
#include "report/ReportFiles.h"
#include "report/ui/ReportBuilder.h"
#include "report/ui/ReportCharts.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double millisSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

QByteArray wide(const QString &text)
{
    return WideText::encode(text);
}

QByteArray id(int i)
{
    return "P" + QByteArray::number(i);
}

// A console with its recorder, fed as the link would feed it: envelopes routed in
// slices, the slice's end told as the link tells it.
struct Console
{
    QTemporaryDir dir;
    CountingDialogs dialogs;
    Settings settings{dir.filePath("orvanta-console.ini")};
    ConsoleCore core{dialogs, settings, false};
    bool inSlice = false;

    Console()
    {
        core.sliceClock.setSliceWhile([this] { return inSlice; });
        core.values.confId = QStringLiteral("C1");
        core.report.viewBegins(false);
    }
    void slice(const std::vector<QByteArray> &envelopes, size_t from, size_t to)
    {
        inSlice = true;
        for (size_t i = from; i < to; ++i)
            core.router.routeEnvelope(envelopes[i]);
        inSlice = false;
        emit core.connection.drainFinished();
    }
    void routeAll(const std::vector<QByteArray> &envelopes, size_t perSlice = 64)
    {
        for (size_t i = 0; i < envelopes.size(); i += perSlice)
            slice(envelopes, i, std::min(envelopes.size(), i + perSlice));
    }
    void load(int participants)
    {
        static const char *family[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
        static const char *given[] = {"민준", "서연", "지호", "하은", "도윤", "서윤", "예준", "지우"};
        std::vector<QByteArray> env;
        env.push_back("KV~7~" + QByteArray(Wire::Command::ConferenceAttributes) + "~1~" +
                      wide(QStringLiteral("정기 주주총회")) + "~a~b~c~d~e~f~g~" +
                      QByteArray::number(participants));
        for (int page = 0; page * 1000 < participants; ++page) {
            const int n = std::min(1000, participants - page * 1000);
            QByteArrayList ids, names;
            for (int k = 0; k < n; ++k) {
                const int i = page * 1000 + k;
                const QString name = QString::fromUtf8(family[i % 10]) +
                                     QString::fromUtf8(given[(i / 10) % 8]) + QString::number(i);
                ids << id(i);
                names << wide(name);
            }
            std::vector<Wire::ListedParty> listed;
            for (int k = 0; k < n; ++k) listed.push_back({ids[k], names[k]});
            env.push_back("KV~7~" + Wire::participantListPage(QByteArray::number(page + 1), "0",
                                                              QByteArray::number(n), listed));
        }
        // Nine in ten connect.
        for (int i = 0; i < participants; ++i)
            if (i % 10)
                env.push_back("KV~7~" + QByteArray(Wire::Command::ParticipantAttributes) + "~" + id(i) +
                              "~2~1~2~0~0~~~~0~D1");
        routeAll(env);
    }
};

// Participant changes as they come in a live conference: lines connecting and
// dropping, and every twentieth a new talker.
std::vector<QByteArray> changes(int participants, int count, quint64 seed)
{
    Rng rng{seed};
    std::vector<QByteArray> env;
    env.reserve(size_t(count));
    for (int k = 0; k < count; ++k) {
        const QByteArray who = id(int(rng.below(quint32(participants))));
        if (k % 20 == 0)
            env.push_back("KV~7~" + QByteArray(Wire::Command::Talkers) + "~" + who + "~1");
        else
            env.push_back("KV~7~" + QByteArray(Wire::Command::ParticipantAttributes) + "~" + who + "~2~1~" +
                          (rng.below(3) ? "2" : "1") + "~0~0~~~~0~D1");
    }
    return env;
}

double hotPath(int participants, int count, bool recorder)
{
    Console c;
    c.load(participants);
    if (!recorder) {
        c.core.table.setTalkerListener({});
        c.core.table.setLeaveListener({});
        QObject::disconnect(&c.core.connection, &BridgeConnection::drainFinished, &c.core.report, nullptr);
    }
    const std::vector<QByteArray> env = changes(participants, count, 0xC0FFEEull);
    const auto t0 = Clock::now();
    c.routeAll(env);
    return millisSince(t0) * 1e6 / count; // ns per change
}

struct Built
{
    double captureMs = 0, chartsMs = 0, startStallMs = 0, longestGapMs = 0, buildMs = 0;
    qint64 pdfBytes = 0, jsonBytes = 0;
    int jsonParticipants = 0;
};

Built buildReport(int participants)
{
    Console c;
    c.load(participants);
    // Something to report: talkers, a question period, a vote.
    std::vector<QByteArray> env = changes(participants, 4000, 0xBEEFull);
    env.push_back("KV~9~" + QByteArray(Wire::Command::QuestionQueue) + "~2~0~3~P1~P2~P3");
    env.push_back("KV~9~" + QByteArray(Wire::Command::VoteState) + "~1~" + QByteArray("Q1") + "~A~B~C~~~~~~");
    env.push_back("KV~9~" + QByteArray(Wire::Command::VoteState) + "~2~0~" +
                  QByteArray::number(participants) + "~0~0~0");
    env.push_back("KV~9~" + QByteArray(Wire::Command::VoteState) + "~2~1~10~" +
                  QByteArray::number(participants / 2) + "~" + QByteArray::number(participants / 3) + "~5");
    c.routeAll(env);
    c.core.questionCommands.startQuestions();
    c.core.questionCommands.giveFloorToNext();
    Built b;

    ReportBuilder builder(c.core.report, c.core.header);
    const QString path = c.dir.filePath(QStringLiteral("report.pdf"));
    // A 1 ms timer on the event loop: the longest gap between its ticks is the
    // longest the window would have waited.
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        b.longestGapMs = std::max(b.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    tick.start();
    sinceTick.start();
    const auto t0 = Clock::now();
    if (!builder.start(path)) return b;
    b.startStallMs = millisSince(t0);
    sinceTick.restart(); // the start's own turn is reported apart
    const std::optional<ConsoleError> failed = builder.waitForFinished();
    b.buildMs = millisSince(t0);
    tick.stop();
    if (failed) {
        std::fprintf(stderr, "report not written: %s\n", qPrintable(failed->message()));
        return b;
    }
    {
        // The event loop's part again, step by step (now warm: the build above was the cold one).
        auto t = Clock::now();
        // As the builder copies: a budget of rows a turn; the longest turn counts.
        MeetingCapture capture = c.core.report.beginCapture();
        MeetingRecorder::CaptureCursor at;
        b.captureMs = millisSince(t);
        for (bool done = false; !done;) {
            t = Clock::now();
            done = c.core.report.continueCapture(capture, at, 10000);
            b.captureMs = std::max(b.captureMs, millisSince(t));
        }
        t = Clock::now();
        ReportCharts::render(capture.presence, capture.votes);
        b.chartsMs = millisSince(t);
    }
    b.pdfBytes = QFileInfo(path).size();
    QFile json(ReportFiles::jsonPathFor(path));
    if (json.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = json.readAll();
        b.jsonBytes = bytes.size();
        b.jsonParticipants = int(QJsonDocument::fromJson(bytes)["participants"].toArray().size());
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool quick = false;
    if (!BenchArgs("[--quick]").flag("--quick", quick).parse(argc, argv)) return 2;

    const int hotParticipants = quick ? 2000 : 100000;
    const int hotChanges = quick ? 20000 : 200000;
    const double with = hotPath(hotParticipants, hotChanges, true);
    const double without = hotPath(hotParticipants, hotChanges, false);
    std::printf("hot path, %d participants, %d changes in slices of 64:\n", hotParticipants, hotChanges);
    std::printf("  with the recorder     %8.0f ns per change\n", with);
    std::printf("  without the recorder  %8.0f ns per change\n", without);
    std::printf("  ratio                 %8.3f\n", with / without);
    reportFigure("report.recorder_overhead", with / without, "x", Better::Lower, 1.1);

    bool whole = true;
    const std::vector<int> sizes = quick ? std::vector<int>{2000} : std::vector<int>{10000, 100000};
    for (int n : sizes) {
        const Built b = buildReport(n);
        std::printf("report at %d participants:\n", n);
        std::printf("  stall while snapshotting  %8.1f ms (longest copying turn %.1f ms, charts %.1f ms)\n",
                    b.startStallMs, b.captureMs, b.chartsMs);
        std::printf("  longest event-loop gap    %8.1f ms\n", b.longestGapMs);
        std::printf("  until both files written  %8.0f ms\n", b.buildMs);
        std::printf("  PDF                       %8.0f KB\n", double(b.pdfBytes) / 1024);
        std::printf("  JSON                      %8.0f KB (%d participants)\n", double(b.jsonBytes) / 1024,
                    b.jsonParticipants);
        const QByteArray k = QByteArray::number(n / 1000) + "k";
        reportFigure(("report.stall_ms_" + k).constData(), std::max(b.startStallMs, b.longestGapMs), "ms",
                     Better::Lower, 50);
        reportFigure(("report.build_ms_" + k).constData(), b.buildMs, "ms", Better::Lower);
        reportFigure(("report.pdf_kb_" + k).constData(), double(b.pdfBytes) / 1024, "KB", Better::Lower);
        whole = whole && b.pdfBytes > 0 && b.jsonParticipants == n;
    }
    return whole ? 0 : 1;
}
