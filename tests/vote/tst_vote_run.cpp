// Running a vote from the console: the requests of setup, start, re-vote and stop
// with their questions and the order of stop and release; what the bridge's vote
// messages put on the tab; the results block appended to the day's file, byte for
// byte; and the same results as CSV.
#include "VoteConsole.h"
#include "base/ConsoleError.h"
#include "support/TimerProbe.h"
#include "vote/VoteCsv.h"
#include "vote/VoteNumbers.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Gives a marker text for a file that cannot be opened, so a results file that was never written
// fails the comparison visibly and is not taken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The two votes of the results fixture, as the bridge reports them.
const QString kFirstConfig = QStringLiteral("KV~5~ACV.V.A~1~2024년 정기총회 제1호 안건에 "
                                            "찬성하십니까?~찬성~반대~ ~가나다라마바사아자차카타파하거너더");
// In a count message the form is followed by the completion flag, the number of people yet to vote
// and then one count per slot. Here slot 1 gets 1234 and slot 2 gets 0; slot 4 has a row but an
// empty count, so it stays at the 0 it started with.
const QString kFirstCounts = QStringLiteral("KV~6~ACV.V.A~2~1~0~1234~0~~~");
// The blank before the question is deliberate, since questions are shown as received. The run of
// empty fields puts the third answer into slot 9, which makes rows and slot numbers differ.
const QString kSecondConfig = QStringLiteral("KV~7~ACV.V.A~1~ 점심 메뉴는?~한식~중식~~~~~~~양식");
// Slots 1, 2 and 9 get 1, 2 and 0. The 12 is the number yet to vote and takes no part in the total
// of 3 from which the shares are worked out.
const QString kSecondCounts = QStringLiteral("KV~8~ACV.V.A~2~0~12~1~2~~~~~~~0");

// The release follows a stop after a short pause, well under this: once a probe of
// this length has fired, so has any release timer armed before it.
constexpr int kReleasePauseBoundMs = 100;

} // namespace

Q_DECLARE_METATYPE(VoteForm)

class TstVoteRun : public QObject
{
    Q_OBJECT
private slots:
    void setup_data();
    void setup();
    void setupRefusedWhileAVoteRuns();
    void startAndReVote();
    void secondVoteAfterAStop();
    void stopSendsReleaseAfterAPause();
    void stopAnsweredNo();
    void requestsAfterAStopNeverOvertakeTheRelease();
    void configurationMessage_data();
    void configurationMessage();
    void countMessage_data();
    void countMessage();
    void malformedVoteMessages_data();
    void malformedVoteMessages();
    void rounding_data();
    void rounding();
    void sharesAreExactForEveryPair();
    void resultsFileTwoBlocksOnOneDay();
    void resultsNextDayNewFile();
    void resultsWithNoVotesCounted();
    void resultsWithNoAnswersTouchNothing();
    void resultsWithTheLocalesSeparators();
    void resultsWithoutAViewer();
    void resultsFileCannotBeWritten();
    void csv();
    void csvFields_data();
    void csvFields();
    void freshConferenceViewClearsFlagAndStatus();
};

void TstVoteRun::setup_data()
{
    QTest::addColumn<std::optional<VoteForm>>("dialog");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("startEnabled");

    // The ACQUIRE request goes out even if the dialog is cancelled; the configuration and the
    // enabled start button depend on its answer.
    QTest::newRow("cancelled") << std::optional<VoteForm>() << QStringList{"KC~1~ACC.V.ACQUIRE"} << false;
    // Answers holding only blanks count as empty, and a form without any answer is treated like a
    // cancelled dialog.
    QTest::newRow("all answers blank") << std::optional<VoteForm>(VoteConsole::form("q", {" ", "", "  "}))
                                       << QStringList{"KC~1~ACC.V.ACQUIRE"} << false;
    // Empty slots are closed up on sending: slots 2 and 5 travel as a count of 2 followed by two
    // answers, with no trace of their old places.
    QTest::newRow("answers in slots 2 and 5")
        << std::optional<VoteForm>(VoteConsole::form(
               QStringLiteral("안건"), {"", QStringLiteral("찬성"), "", "", QStringLiteral("반대")}))
        << QStringList{"KC~1~ACC.V.ACQUIRE", QStringLiteral("KC~2~ACC.V.CONFIG~안건~2~찬성~반대")} << true;
    // Trimming happens on the way to the bridge, whereas a saved vote file keeps the blanks as
    // typed.
    QTest::newRow("blanks trimmed") << std::optional<VoteForm>(VoteConsole::form("  q  ", {" a ", "  b  "}))
                                    << QStringList{"KC~1~ACC.V.ACQUIRE", "KC~2~ACC.V.CONFIG~q~2~a~b"} << true;
    QTest::newRow("empty question") << std::optional<VoteForm>(VoteConsole::form("", {"a"}))
                                    << QStringList{"KC~1~ACC.V.ACQUIRE", "KC~2~ACC.V.CONFIG~~1~a"} << true;
    // CR LF becomes one blank, not two, and the blank from the final line break is trimmed away.
    QTest::newRow("line breaks in the question sent as blanks")
        << std::optional<VoteForm>(VoteConsole::form("one\r\ntwo\nthree\n", {"a"}))
        << QStringList{"KC~1~ACC.V.ACQUIRE", "KC~2~ACC.V.CONFIG~one two three~1~a"} << true;
    // The scripted prompt hands the form over unchecked, so this row and the next show that the
    // run itself refuses such texts and does not rely on the dialog. A tilde separates the
    // envelope's fields and would shift everything after it.
    QTest::newRow("a tilde never reaches the envelope")
        << std::optional<VoteForm>(VoteConsole::form("q", {"a~b"})) << QStringList{"KC~1~ACC.V.ACQUIRE"}
        << false;
    QTest::newRow("an ETX never reaches the envelope")
        << std::optional<VoteForm>(VoteConsole::form("q", {QStringLiteral("a\u0003b")})) << QStringList{"KC~1~ACC.V.ACQUIRE"}
        << false;
    QTest::newRow("nine answers")
        << std::optional<VoteForm>(VoteConsole::form("q", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}))
        << QStringList{"KC~1~ACC.V.ACQUIRE", "KC~2~ACC.V.CONFIG~q~9~1~2~3~4~5~6~7~8~9"} << true;
}

// Each row is one trip through configureVote(): the scripted dialog answer goes in, and the
// envelopes, the log echo and the start button come out. Setting up alone must never raise the
// running flag.
void TstVoteRun::setup()
{
    QFETCH(std::optional<VoteForm>, dialog);
    QFETCH(QStringList, sent);
    QFETCH(bool, startEnabled);
    VoteConsole c;
    c.prompt.forms.push_back(dialog);
    c.run.configureVote();
    QCOMPARE(c.prompt.opened, 1);
    QCOMPARE(c.sent(), sent);
    QCOMPARE(c.echoes(), sent.mid(1)); // only the configuration is echoed
    QCOMPARE(c.run.startEnabled(), startEnabled);
    QVERIFY(!c.run.voteRunning());
}

// Three requests are expected in all: acquire, configuration and start. The refused second setup
// adds none and never opens the dialog, so the check for a running vote has to come before both.
void TstVoteRun::setupRefusedWhileAVoteRuns()
{
    VoteConsole c;
    c.prompt.forms.push_back(VoteConsole::form("q", {"a"}));
    c.run.configureVote();
    c.answer("Y");
    c.run.startVote();
    QVERIFY(c.run.voteRunning());
    c.run.configureVote();
    QCOMPARE(c.dialogs.errors,
             QStringList{QStringLiteral("투표가 현재 진행중입니다. 재 설정할수 없습니다.")});
    QCOMPARE(c.prompt.opened, 1);
    QCOMPARE(c.sent().size(), 3);
}

// Each startVote() asks one question and takes the next letter of the script. A No changes
// nothing, neither mark nor flag, and uses up no request number: four questions lead to requests 1
// and 2 only.
void TstVoteRun::startAndReVote()
{
    VoteConsole c;
    QCOMPARE(c.run.startCaption(), QStringLiteral("투표시작"));
    c.answer("NYNY");
    c.run.startVote(); // No: nothing
    QCOMPARE(c.run.startMark(), 0);
    QVERIFY(!c.run.voteRunning());
    QVERIFY(c.sent().isEmpty());

    c.run.startVote();
    // The start mark is what turns the caption, and the question asked, from starting to voting
    // again.
    QCOMPARE(c.run.startMark(), 1);
    QCOMPARE(c.run.startCaption(), QStringLiteral("다시투표"));
    QVERIFY(c.run.voteRunning());
    QVERIFY(c.run.stopEnabled());

    c.run.startVote(); // re-vote answered No
    c.run.startVote();
    QCOMPARE(c.dialogs.questions, (QStringList{QStringLiteral("투표를 시작하시겠습니까?"),
                                               QStringLiteral("투표를 시작하시겠습니까?"),
                                               QStringLiteral("투표를 다시 하도록 하겠습니까?"),
                                               QStringLiteral("투표를 다시 하도록 하겠습니까?")}));
    // Both start questions offer Yes as the default; the stop question below offers No.
    for (Dialogs::Default preset : c.dialogs.presets)
        QCOMPARE(preset, Dialogs::Default::Yes);
    QCOMPARE(c.sent(), (QStringList{"KC~1~ACC.V.START", "KC~2~ACC.V.START"}));
    QVERIFY(c.echoes().isEmpty());
}

// Runs a full vote and then a second setup and start on the same console. The start mark outlives
// the stop while the running flag does not, and the requests must still come in a complete order.
void TstVoteRun::secondVoteAfterAStop()
{
    VoteConsole c;
    c.prompt.forms = {VoteConsole::form("q1", {"a"}), VoteConsole::form("q2", {"b"}),
                      VoteConsole::form("q3", {"c"})};
    c.run.configureVote();
    c.answer("YY");
    c.run.startVote();
    c.run.stopVote();
    // Results become available when the delayed release goes out, so this runs the event loop
    // until its timer has fired.
    QTRY_VERIFY(c.run.resultEnabled());
    QVERIFY(!c.run.voteRunning());

    // The second vote: setup allowed, the start mark already set, so its first start
    // is a re-vote that leaves the flag clear and setup still possible.
    c.run.configureVote();
    c.answer("Y");
    c.run.startVote();
    QCOMPARE(c.dialogs.questions.last(), QStringLiteral("투표를 다시 하도록 하겠습니까?"));
    QVERIFY(!c.run.voteRunning());
    c.run.configureVote();
    QVERIFY(c.dialogs.errors.isEmpty());
    // Keeps the third field of each envelope, the command, so the comparison is about order and
    // not about numbers or form contents.
    const QStringList commands = [&] {
        QStringList out;
        for (const QString &e : c.sent())
            out << e.section('~', 2, 2);
        return out;
    }();
    // The release of the first vote stands before the second acquire. The last start is followed
    // by a further acquire and configuration, as the running flag is clear after a re-vote.
    QCOMPARE(commands,
             (QStringList{"ACC.V.ACQUIRE", "ACC.V.CONFIG", "ACC.V.START", "ACC.V.STOP", "ACC.V.RELEASE",
                          "ACC.V.ACQUIRE", "ACC.V.CONFIG", "ACC.V.START", "ACC.V.ACQUIRE", "ACC.V.CONFIG"}));
}

// Checks the state twice: straight after stopVote(), before the event loop has run, and again once
// the release has gone. Results stay disabled in between, so they are offered only after the
// session has been given back.
void TstVoteRun::stopSendsReleaseAfterAPause()
{
    VoteConsole c;
    c.answer("YY");
    c.run.startVote();
    c.run.stopVote();
    QCOMPARE(c.dialogs.questions.last(), QStringLiteral("투표세션을 종료 하시겠습니까?"));
    QCOMPARE(c.dialogs.presets.back(), Dialogs::Default::No);
    // The stop goes at once and the flag clears; the release waits without blocking.
    QCOMPARE(c.sent(), (QStringList{"KC~1~ACC.V.START", "KC~2~ACC.V.STOP"}));
    QVERIFY(!c.run.voteRunning());
    QVERIFY(!c.run.resultEnabled());
    QVERIFY(c.run.releasePending());
    // The macro keeps the event loop turning while it retries; a plain comparison would see two
    // requests, since the timer cannot fire without the loop.
    QTRY_COMPARE(c.sent(), (QStringList{"KC~1~ACC.V.START", "KC~2~ACC.V.STOP", "KC~3~ACC.V.RELEASE"}));
    QVERIFY(c.run.resultEnabled());
    QVERIFY(c.echoes().isEmpty());
}

// Proving that nothing is sent needs a wait with a reason: the probe is armed after the stop, so a
// release timer of up to the bound would have fired before it and would show among the sent
// requests.
void TstVoteRun::stopAnsweredNo()
{
    VoteConsole c;
    c.answer("YN");
    c.run.startVote();
    c.run.stopVote();
    QVERIFY(!c.run.releasePending());
    QVERIFY(TimerProbe::passTimersUpTo(kReleasePauseBoundMs)); // no release falls due later
    QCOMPARE(c.sent(), QStringList{"KC~1~ACC.V.START"});
    QVERIFY(c.run.voteRunning());
    QVERIFY(!c.run.resultEnabled());
}

// Setting up again while a release is pending sends that release first, ahead of the acquire.
// Otherwise the late release would give away the session that had just been acquired for the new
// vote.
void TstVoteRun::requestsAfterAStopNeverOvertakeTheRelease()
{
    VoteConsole c;
    c.prompt.forms.push_back(VoteConsole::form("q", {"a"}));
    c.answer("YYYY");
    c.run.startVote();
    c.run.stopVote();
    c.run.configureVote(); // before the pause is over
    c.run.startVote();
    c.run.stopVote();
    QTRY_VERIFY(!c.run.releasePending());
    // Both stops' timers have fired: the one left over must not send a second release.
    QVERIFY(TimerProbe::passTimersUpTo(kReleasePauseBoundMs));
    // Two stops and exactly two releases, each before anything that belongs to the next vote. The
    // second start is a re-vote, which leaves the running flag clear, and its stop is sent all the
    // same.
    QCOMPARE(c.sent(), (QStringList{"KC~1~ACC.V.START", "KC~2~ACC.V.STOP", "KC~3~ACC.V.RELEASE",
                                    "KC~4~ACC.V.ACQUIRE", "KC~5~ACC.V.CONFIG~q~1~a", "KC~6~ACC.V.START",
                                    "KC~7~ACC.V.STOP", "KC~8~ACC.V.RELEASE"}));
}

void TstVoteRun::configurationMessage_data()
{
    QTest::addColumn<QString>("envelope");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("question");

    const QString running = QStringLiteral("현재 투표가 진행중 입니다.");
    // Slots with a blank answer get no row, but the others keep their slot number: rows 1, 3 and
    // 9. The leading blank in " i" is kept; only an answer made of blanks counts as empty.
    QTest::newRow("blank slots leave gaps")
        << "KV~1~ACV.V.A~1~Q?~a~ ~c~~~~~~ i" << QStringList{"1:a:0", "3:c:0", "9: i:0"} << running << "Q?";
    QTest::newRow("question as received")
        << "KV~1~ACV.V.A~1~ Q ~a" << QStringList{"1:a:0"} << running << " Q ";
    // The limit is in CP949 bytes, where each of these syllables takes two. The 17 syllables are
    // 34 bytes, so 16 remain.
    QTest::newRow("answer cut to 32 bytes")
        << QStringLiteral("KV~1~ACV.V.A~1~q~가나다라마바사아자차카타파하거너더")
        << QStringList{QStringLiteral("1:가나다라마바사아자차카타파하거너:0")} << running << "q";
    QTest::newRow("fewer than nine slots")
        << "KV~1~ACV.V.A~1~q~a~b" << QStringList{"1:a:0", "2:b:0"} << running << "q";
    // A tenth answer is dropped without an error.
    QTest::newRow("more than nine slots")
        << "KV~1~ACV.V.A~1~q~1~2~3~4~5~6~7~8~9~10"
        << QStringList{"1:1:0", "2:2:0", "3:3:0", "4:4:0", "5:5:0", "6:6:0", "7:7:0", "8:8:0", "9:9:0"}
        << running << "q";
    // The answers after a blank question are ignored: rows, status and question all end up empty.
    // A message that stops before the question does the same.
    QTest::newRow("blank question only clears the tab")
        << "KV~1~ACV.V.A~1~  ~a~b" << QStringList() << QString() << QString();
    QTest::newRow("no question field") << "KV~1~ACV.V.A~1" << QStringList() << QString() << QString();
}

// First puts a finished vote with counts on the board, so that anything left over from it would
// show: counts must start again at 0 and the completed status must go.
void TstVoteRun::configurationMessage()
{
    QFETCH(QString, envelope);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    QFETCH(QString, question);
    VoteConsole c;
    c.message(kFirstConfig);
    c.message("KV~2~ACV.V.A~2~1~0~3~4~5");
    // Created after the two preparing messages, so it counts the resets of the tested message
    // alone. There must be exactly one, even when the tab is only cleared.
    QSignalSpy resets(&c.board.table(), &VoteTable::wasReset);
    c.message(envelope);
    QCOMPARE(c.rows(), rows);
    QCOMPARE(c.board.status(), status);
    QCOMPARE(c.board.question(), question);
    QCOMPARE(resets.count(), 1);
}

void TstVoteRun::countMessage_data()
{
    QTest::addColumn<QString>("envelope");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("notVoted");

    const QString running = QStringLiteral("현재 투표가 진행중 입니다.");
    // The configured slots are 1, 2 and 4.
    QTest::newRow("counts by slot") << "KV~2~ACV.V.A~2~0~ 7 ~5~6~99~1234"
                                    << QStringList{"1:a:5", "2:b:6", "4:d:1234"}
                                    << QStringLiteral("현재 미투표 인원수 :  7 명") << running << 7;
    // A 1 in the field after the form marks the vote complete, with blanks around it allowed.
    QTest::newRow("complete") << "KV~2~ACV.V.A~2~ 1 ~0~5~6~~1" << QStringList{"1:a:5", "2:b:6", "4:d:1"}
                              << QStringLiteral("현재 미투표 인원수 :  0 명")
                              << QStringLiteral("투표가 완료 되었습니다.") << 0;
    // An empty count means no change, not zero: the rows keep 2, 3 and 4 from the message before,
    // while the number yet to vote is updated.
    QTest::newRow("empty counts keep the old ones")
        << "KV~2~ACV.V.A~2~0~3~ ~~~" << QStringList{"1:a:2", "2:b:3", "4:d:4"}
        << QStringLiteral("현재 미투표 인원수 :  3 명") << running << 3;
    // A number yet to vote that cannot be read is shown as it came and reported as -1, without an
    // error. Slots beyond the end of the message keep their counts.
    QTest::newRow("message ends early") << "KV~2~ACV.V.A~2~0~x~8" << QStringList{"1:a:8", "2:b:3", "4:d:4"}
                                        << QStringLiteral("현재 미투표 인원수 :  x 명") << running << -1;
    // The text that is no number stands at slot 3, which has no row. As it is never converted, it
    // raises no error.
    QTest::newRow("a slot with no row is not read")
        << "KV~2~ACV.V.A~2~0~1~1~1~oops~1" << QStringList{"1:a:1", "2:b:1", "4:d:1"}
        << QStringLiteral("현재 미투표 인원수 :  1 명") << running << 1;
}

// The board starts from rows 1, 2 and 4 with the counts 2, 3 and 4, the values that reappear
// wherever a tested message leaves a slot alone. One message gives one countsApplied, however many
// rows it changes.
void TstVoteRun::countMessage()
{
    QFETCH(QString, envelope);
    QFETCH(QStringList, rows);
    QFETCH(QString, countLine);
    QFETCH(QString, status);
    QFETCH(int, notVoted);
    VoteConsole c;
    QCOMPARE(c.board.countLine(), QStringLiteral("총투표인원 : "));
    c.message("KV~1~ACV.V.A~1~q~a~b~~d");
    c.message("KV~2~ACV.V.A~2~0~9~2~3~~4");
    QSignalSpy applied(&c.board, &VoteBoard::countsApplied);
    c.message(envelope);
    QCOMPARE(c.rows(), rows);
    QCOMPARE(c.board.countLine(), countLine);
    QCOMPARE(c.board.status(), status);
    QCOMPARE(c.board.notVoted(), notVoted);
    QCOMPARE(applied.count(), 1);
}

void TstVoteRun::malformedVoteMessages_data()
{
    QTest::addColumn<QString>("envelope");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("kind");
    // The form field is converted strictly: a leading blank is an error here, although blanks
    // around the completion flag are accepted.
    QTest::newRow("form with a blank")
        << "KV~1~ACV.V.A~ 1~x~y" << QStringList{"1:a:2", "2:b:3"} << int(ConsoleError::Kind::Conversion);
    QTest::newRow("form missing") << "KV~1~ACV.V.A" << QStringList{"1:a:2", "2:b:3"}
                                  << int(ConsoleError::Kind::Conversion);
    // Counts are applied from left to right until one fails. Slot 1 takes its 7, "x" at slot 2
    // throws, and slot 2 keeps the 3 it had.
    QTest::newRow("count not a number stops at its slot")
        << "KV~1~ACV.V.A~2~0~0~7~x~9" << QStringList{"1:a:7", "2:b:3"} << int(ConsoleError::Kind::Conversion);
}

// The error reaches the caller as an exception, so the state is checked after the catch. What was
// applied before the failure stays; nothing is rolled back.
void TstVoteRun::malformedVoteMessages()
{
    QFETCH(QString, envelope);
    QFETCH(QStringList, rows);
    QFETCH(int, kind);
    VoteConsole c;
    c.message("KV~1~ACV.V.A~1~q~a~b");
    c.message("KV~2~ACV.V.A~2~0~9~2~3");
    QSignalSpy applied(&c.board, &VoteBoard::countsApplied);
    try {
        c.message(envelope);
        QFAIL("taken");
    } catch (const ConsoleError &e) {
        QCOMPARE(int(e.kind()), kind);
    }
    QCOMPARE(c.rows(), rows);
    QCOMPARE(c.board.question(), QStringLiteral("q")); // a refused message leaves the vote shown as it was
    // The chart hears of the counts applied before the bad one.
    QCOMPARE(applied.count(), envelope.section('~', 3, 3) == "2" ? 1 : 0);
}

void TstVoteRun::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("rounded");
    // 0.125 has an exact binary form and is a true half at two decimals, so the result depends on
    // the rule alone and not on a representation error.
    QTest::newRow("half up") << 0.125 << 2 << 0.13;
    QTest::newRow("half away from zero") << -0.125 << 2 << -0.13;
    QTest::newRow("a third") << 100.0 / 3 << 2 << 33.33;
    QTest::newRow("two thirds") << 200.0 / 3 << 2 << 66.67;
    QTest::newRow("whole") << 100.0 << 2 << 100.0;
    QTest::newRow("tiny becomes zero") << 0.000000001 << 0 << 0.0;
    QTest::newRow("no decimals") << 2.5 << 0 << 3.0;
    // Exact halves go away from zero; a value just short of a half must not be
    // rounded twice (adding 0.5 first turns 0.49999999999999994 into 1).
    QTest::newRow("half, negative, no decimals") << -2.5 << 0 << -3.0;
    QTest::newRow("14.375 exactly") << 14.375 << 2 << 14.38;
    QTest::newRow("-14.375 exactly") << -14.375 << 2 << -14.38;
    QTest::newRow("just short of a half") << 0.49999999999999994 << 0 << 0.0;
    // The result may be minus zero, which compares equal to 0.0.
    QTest::newRow("just short of a half, negative") << -0.49999999999999994 << 0 << 0.0;
    // Rounding goes by the value the double really holds and not by the decimal text that was
    // typed.
    QTest::newRow("the double nearest 1.115 lies below the half") << 1.115 << 2 << 1.11;
}

void TstVoteRun::rounding()
{
    QFETCH(double, x);
    QFETCH(int, decimals);
    QFETCH(double, rounded);
    QCOMPARE(VoteNumbers::roundTo(x, decimals), rounded);
    // Any base to the power 0 is 1, which is the scale used when no decimals are wanted.
    QCOMPARE(VoteNumbers::power(10, 0), qint64(1));
    QCOMPARE(VoteNumbers::power(10, 3), qint64(1000));
}

void TstVoteRun::sharesAreExactForEveryPair()
{
    // 23 of 160 is 14.375 %: a share worked out in binary fractions lands just below
    // the half and printed "14.37".
    VoteTable table;
    table.replace({VoteTable::newRow("a", 1), VoteTable::newRow("b", 2)});
    // setCount() takes the row index from 0, while the second argument of newRow() above is the
    // slot number from 1.
    table.setCount(0, 23);
    table.setCount(1, 137);
    const QLocale c = QLocale::c();
    const std::vector<double> shares = VoteNumbers::shares(table);
    QCOMPARE(VoteNumbers::groupedTwoDecimals(shares[0], c), QStringLiteral("14.38"));
    // Each share is rounded by itself, so the two printed values add up to 100.01 and not to 100.
    QCOMPARE(VoteNumbers::groupedTwoDecimals(shares[1], c), QStringLiteral("85.63")); // 85.625
    // shareHundredths() returns hundredths of a percent as a whole number. Halves go away from
    // zero whichever argument carries the sign: 1437.5 becomes 1438 and its negative -1438. A
    // total of 0 gives 0 instead of a division by zero.
    QCOMPARE(VoteNumbers::shareHundredths(-23, 160), qint64(-1438));
    QCOMPARE(VoteNumbers::shareHundredths(23, -160), qint64(-1438));
    QCOMPARE(VoteNumbers::shareHundredths(5, 0), qint64(0));

    // Every pair up to 3,000 votes against round-half-up worked in whole numbers,
    // and the printed text of the smaller ones against digits built from them.
    constexpr int kMaxTotal = 3000, kMaxPrinted = 300;
    for (qint64 total = 1; total <= kMaxTotal; ++total) {
        for (int count = 0; count <= total; ++count) {
            // Round half up without fractions: the share in hundredths is 10000 * count / total,
            // and adding half of the divisor before the whole division rounds it. For 23 of 160
            // that is (460000 + 160) / 320 = 1438.
            const qint64 reference = (20000 * qint64(count) + total) / (2 * total);
            const qint64 got = VoteNumbers::shareHundredths(count, total);
            // Compared by hand because the loops visit about 4.5 million pairs; the text of the
            // message is built only for a pair that fails.
            if (got != reference)
                QFAIL(qPrintable(QStringLiteral("%1 of %2: %3, not %4").arg(count).arg(total).arg(got).arg(reference)));
            if (total > kMaxPrinted) continue;
            // The fraction is padded to two digits, so a reference of 5 reads "0.05" and not
            // "0.5".
            const QString printed = QStringLiteral("%1.%2").arg(reference / 100).arg(reference % 100, 2, 10, QLatin1Char('0'));
            if (VoteNumbers::groupedTwoDecimals(double(got) / 100.0, c) != printed)
                QFAIL(qPrintable(QStringLiteral("%1 of %2 prints wrong").arg(count).arg(total)));
        }
    }
}

// The clock stands still, so both results go to the file of the same day and the second block is
// appended after the first. The second configuration replaces the table in between, so each block
// shows its own vote only.
void TstVoteRun::resultsFileTwoBlocksOnOneDay()
{
    VoteConsole c;
    c.message(kFirstConfig);
    c.message(kFirstCounts);
    c.run.showResults();
    c.message(kSecondConfig);
    c.message(kSecondCounts);
    c.run.showResults();

    const QString path = c.folder.filePath("vote_20240517.txt");
    // VOTE_FIXTURES has to be a string literal defined by the build, as it is joined to the file
    // name at compile time.
    const QByteArray expected = readAll(QStringLiteral(VOTE_FIXTURES "/results_two_blocks.txt"));
    const QByteArray written = readAll(path);
    // The file is in CP949, so a plain byte comparison prints unreadable text; on a mismatch the
    // decoded block is logged as well.
    if (written != expected) qWarning().noquote() << Cp949::decode(written);
    QCOMPARE(written, expected);
    QCOMPARE(c.viewer.opened, (QStringList{path, path}));
    QVERIFY(c.log.lines().isEmpty());
}

void TstVoteRun::resultsNextDayNewFile()
{
    VoteConsole c;
    c.message(kSecondConfig);
    c.message(kSecondCounts);
    c.run.showResults();
    // The clock given to the run reads this member at each call, so changing it is enough to move
    // the run to the next day.
    c.now = c.now.addDays(1);
    c.run.showResults();
    const QByteArray one = readAll(c.folder.filePath("vote_20240517.txt"));
    // Equal bytes on two different days mean that the date appears in the file name only, not in
    // the block.
    QCOMPARE(readAll(c.folder.filePath("vote_20240518.txt")), one);
    // A block opens with an empty line, which keeps it apart from the block before it in the same
    // file.
    QVERIFY(one.startsWith("\r\n"));
}

// No count message arrives, so the total is 0 and each share has to print as 0.00. Splitting at
// the LF leaves the CR on each line and gives an empty thirteenth entry after the last break.
void TstVoteRun::resultsWithNoVotesCounted()
{
    VoteConsole c;
    c.message("KV~1~ACV.V.A~1~q~a~b");
    c.run.showResults();
    const QList<QByteArray> lines = readAll(c.folder.filePath("vote_20240517.txt")).split('\n');
    QCOMPARE(lines.size(), 13); // the whole block: twelve lines, the last one ended too
    QCOMPARE(lines.at(9), QByteArray(" 1 a                                    0   0.00\r"));
    QCOMPARE(lines.at(10), QByteArray(" 2 b                                    0   0.00\r"));
    QCOMPARE(lines.at(11), QByteArray(56, '=') + '\r');
    QCOMPARE(c.viewer.opened.size(), 1);
}

void TstVoteRun::resultsWithNoAnswersTouchNothing()
{
    VoteConsole c;
    // A blank question clears the board, which leaves no rows to report; showResults() must then
    // return before creating a file or calling the viewer.
    c.message("KV~1~ACV.V.A~1~ ~a~b");
    c.run.showResults();
    QVERIFY(!c.run.hasResults());
    QCOMPARE(QDir(c.folder.path()).entryList(QDir::Files), QStringList());
    QVERIFY(c.viewer.opened.isEmpty());
}

// German writes a point between thousands and a comma before decimals, so both the count and the
// share must follow the locale set on the run: 12345 of 12345 votes print as 12.345 and 100,00.
void TstVoteRun::resultsWithTheLocalesSeparators()
{
    VoteConsole c;
    c.run.setLocale(QLocale(QLocale::German, QLocale::Germany));
    c.message("KV~1~ACV.V.A~1~q~a~b");
    c.message("KV~2~ACV.V.A~2~0~0~12345~0");
    c.run.showResults();
    const QList<QByteArray> lines = readAll(c.folder.filePath("vote_20240517.txt")).split('\n');
    QCOMPARE(lines.at(9), QByteArray(" 1 a                                12.345  100,00\r"));
    QCOMPARE(lines.at(10), QByteArray(" 2 b                                    0   0,00\r"));
}

// The file is written before the viewer is asked, so a viewer that fails costs nothing but
// convenience. The user gets no box, only one log line naming the file to open by hand.
void TstVoteRun::resultsWithoutAViewer()
{
    VoteConsole c;
    c.viewer.works = false;
    c.message("KV~1~ACV.V.A~1~q~a");
    c.run.showResults();
    QVERIFY(QFile::exists(c.folder.filePath("vote_20240517.txt")));
    QVERIFY(c.dialogs.errors.isEmpty() && c.dialogs.informs.isEmpty() && c.dialogs.errorBoxes.isEmpty());
    QCOMPARE(c.log.lines().size(), 1);
    QVERIFY(c.log.lines().at(0).contains(QStringLiteral("vote_20240517.txt")));
}

void TstVoteRun::resultsFileCannotBeWritten()
{
    VoteConsole c;
    // The results folder is not created on demand: a missing one ends in an in/out error, and the
    // viewer is never asked to open a file that does not exist.
    c.run.setResultsFolder(c.folder.filePath("missing"));
    c.message("KV~1~ACV.V.A~1~q~a");
    try {
        c.run.showResults();
        QFAIL("written");
    } catch (const ConsoleError &e) {
        QCOMPARE(e.kind(), ConsoleError::Kind::InOut);
    }
    QVERIFY(c.viewer.opened.isEmpty());
}

// Unlike the CP949 text file, the CSV is UTF-8 with a byte order mark. It lists slot numbers, so
// the third answer is number 9, and the shares come from the 3 votes cast: 1 is 33.33 and 2 is
// 66.67.
void TstVoteRun::csv()
{
    VoteConsole c;
    c.message(kSecondConfig);
    c.message(kSecondCounts);
    // The suggested name carries the time to the second as well as the day, and lies in the
    // results folder.
    QCOMPARE(c.run.defaultCsvName(), c.folder.filePath("vote_20240517_140322.csv"));
    const QString path = c.folder.filePath("out.csv");
    c.run.writeCsv(path);
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + QStringLiteral("질문,\" 점심 메뉴는?\"\r\n"
                                                                            "시각,2024-05-17 14:03:22\r\n"
                                                                            "번호,답변,투표수,비율(%)\r\n"
                                                                            "1,한식,1,33.33\r\n"
                                                                            "2,중식,2,66.67\r\n"
                                                                            "9,양식,0,0.00\r\n")
                                                                 .toUtf8();
    QCOMPARE(readAll(path), expected);

    c.message("KV~1~ACV.V.A~1~q~a");
    c.run.writeCsv(path); // replaced, with every share 0.00
    QVERIFY(readAll(path).endsWith("1,a,0,0.00\r\n"));
}

void TstVoteRun::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("찬성") << QStringLiteral("찬성");
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    // A quote inside the text is doubled and the whole field is put in quotes.
    QTest::newRow("quote") << "say \"yes\""
                           << "\"say \"\"yes\"\"\"";
    // Spreadsheets take a leading equals sign, at sign or minus for a formula; the apostrophe in
    // front makes them show the answer as text.
    QTest::newRow("formula") << "=1+1"
                             << "'=1+1";
    QTest::newRow("formula with comma") << "=SUM(A1,A2)"
                                        << "\"'=SUM(A1,A2)\"";
    QTest::newRow("at sign") << "@cmd"
                             << "'@cmd";
    QTest::newRow("minus") << "-3"
                           << "'-3";
}

// The order matters: text() puts the apostrophe in front first and field() quotes afterwards, so
// the apostrophe ends up inside the quotes when the answer also holds a comma.
void TstVoteRun::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(VoteCsv::field(VoteCsv::text(text)), field);
}

// A fresh conference view clears the running flag and the status line without sending a stop or
// asking a question. The start mark stays at 1, so the next start is still asked as a re-vote.
void TstVoteRun::freshConferenceViewClearsFlagAndStatus()
{
    VoteConsole c;
    c.answer("Y");
    c.run.startVote();
    c.message("KV~1~ACV.V.A~1~q~a");
    QVERIFY(c.run.voteRunning());
    QVERIFY(!c.board.status().isEmpty());
    c.run.resetForConferenceView();
    QVERIFY(!c.run.voteRunning());
    QVERIFY(c.board.status().isEmpty());
    QCOMPARE(c.run.startMark(), 1); // never set back while the console runs
}

QTEST_GUILESS_MAIN(TstVoteRun)
#include "tst_vote_run.moc"
