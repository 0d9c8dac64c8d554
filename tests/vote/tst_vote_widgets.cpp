// The vote tab and dialogs bound to the core: the grid model (checked by the model
// tester while vote messages arrive), the live chart updated in place on every
// count message, buttons following the run, the CSV button, and the setup dialog's
// save panel, chooser and refusals.
#include "VoteConsole.h"
#include "startup/ErrorReporter.h"
#include "vote/VoteSetup.h"
#include "vote/ui/VoteSetupDialog.h"
#include "vote/ui/VoteChooser.h"
#include "vote/ui/VoteChart.h"
#include "vote/ui/VoteGridModel.h"
#include "vote/ui/VoteTab.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

// Feeds raw vote messages and scripted operator answers to the vote widgets and compares what they
// then show with exact texts, counts and button states. Each test that needs a console builds a
// VoteConsole of its own, so no votes or files carry over between tests. Messages change the
// board, which the grid model, chart and tab read, while the run decides which buttons are
// enabled. Lambdas stand in for the file choosers, refused input is read from the scripted
// dialogs, and file failures are counted by the ErrorReporter after a flush().
class TstVoteWidgets : public QObject
{
    Q_OBJECT
private slots:
    void gridFollowsTheVoteMessages();
    void chartShowsCountsSharesAndWaitingVoters();
    void tabFollowsTheRun();
    void csvButton();
    void setupDialogSavePanel();
    void setupDialogLoadAndRefusals();
    void questionMemoRefusesInputPastItsLimit();
    void chooserListsTheFiles();
};

void TstVoteWidgets::gridFollowsTheVoteMessages()
{
    VoteConsole c;
    VoteGridModel model(c.board.table());
    // Attached before the first message, so the tester sees every row insertion, change and
    // removal that follows, not just the final state.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The second answer is empty and gets no row, but the numbering keeps its place: "a" is 1 and
    // "c" is 3, so row 1 shows 3.
    c.message("KV~1~ACV.V.A~1~q~a~~c");
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data().toInt(), 3);
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("c"));
    // The counts keep the gap too: 4, empty, 7 are matched by answer position, so the 7 belongs to
    // answer 3 in row 1. The 5 before them is the number still to vote.
    c.message("KV~2~ACV.V.A~2~0~5~4~~7");
    QCOMPARE(model.index(0, 2).data().toInt(), 4);
    QCOMPARE(model.index(1, 2).data().toInt(), 7);
    QCOMPARE(changed.count(), 2); // one per changed count
    c.message("KV~3~ACV.V.A~2~0~5~4~~7");
    QCOMPARE(changed.count(), 2); // nothing changed, nothing repainted
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("선택"));
    try {
        // The first count, 9, is good and the last is not a number. The catch lets the test go on
        // whether or not message() throws; the point is that the 9 still reaches the grid.
        c.message("KV~4~ACV.V.A~2~0~5~9~~bad");
    } catch (const std::exception &) {
    }
    QCOMPARE(model.index(0, 2).data().toInt(), 9);
    // A blank question without answers takes the previous vote off the grid.
    c.message("KV~5~ACV.V.A~1~ ");
    QCOMPARE(model.rowCount(), 0);
}

void TstVoteWidgets::chartShowsCountsSharesAndWaitingVoters()
{
    VoteConsole c;
    VoteChart chart(c.board);
    // The expected texts contain "1,200" and "80.00%", so the locale is fixed instead of being
    // taken from the machine running the test.
    chart.setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    c.message(QStringLiteral("KV~1~ACV.V.A~1~q~찬성~<b>반대</b>"));
    // Axis captions are rich text: an answer's markup is shown as typed.
    QCOMPARE(chart.categories(),
             (QStringList{QStringLiteral("1. 찬성"), QStringLiteral("2. &lt;b&gt;반대&lt;/b&gt;")}));
    // With no votes the total is 0, and the shares must still read 0.00%. There is no bar for
    // waiting voters until a count message gives their number.
    QCOMPARE(chart.details(), (QStringList{QStringLiteral("0표 · 0.00%"), QStringLiteral("0표 · 0.00%")}));
    // Taken before the first count, so the arrival of the "미투표" bar must not count as a rebuild
    // either.
    const int rebuilds = chart.rebuilds();

    // Shares are of votes cast: 1200 / (1200 + 300) = 80.00%. The 7 still waiting get a bar but
    // stay out of the total; with them the share would be 79.63%.
    c.message("KV~2~ACV.V.A~2~0~7~1200~300");
    QCOMPARE(chart.categories(),
             (QStringList{QStringLiteral("1. 찬성"), QStringLiteral("2. &lt;b&gt;반대&lt;/b&gt;"),
                          QStringLiteral("미투표")}));
    QCOMPARE(chart.details(), (QStringList{QStringLiteral("1,200표 · 80.00%"),
                                           QStringLiteral("300표 · 20.00%"), QStringLiteral("7명")}));
    QCOMPARE(chart.values(), (QList<qreal>{1200, 300, 7}));
    c.message("KV~3~ACV.V.A~2~0~6~1201~300");
    QCOMPARE(chart.values(), (QList<qreal>{1201, 300, 6}));
    // Its own count did not change, but the total rose to 1501, and 300 / 1501 rounds to 19.99%.
    // One changed count must therefore refresh the captions of the other answers.
    QCOMPARE(chart.details().at(1), QStringLiteral("300표 · 19.99%"));
    QCOMPARE(chart.rebuilds(), rebuilds); // counts update the bars in place

    c.message(QStringLiteral("KV~4~ACV.V.A~1~q2~예~아니오~모름"));
    QCOMPARE(chart.rebuilds(), rebuilds + 1);
    // A new question sets the answer counts back to 0, while the 6 waiting voters from the last
    // count message remain.
    QCOMPARE(chart.values(), (QList<qreal>{0, 0, 0, 6}));
}

void TstVoteWidgets::tabFollowsTheRun()
{
    VoteConsole c;
    ErrorReporter reporter(c.dialogs, c.log);
    VoteTab tab(c.board, c.run, reporter);
    QCOMPARE(tab.startVoteButton->text(), QStringLiteral("투표시작"));
    QVERIFY(tab.configureVoteButton->isEnabled());
    QVERIFY(!tab.startVoteButton->isEnabled() && !tab.stopVoteButton->isEnabled() && !tab.resultsButton->isEnabled() &&
            !tab.resultsCsvButton->isEnabled());
    QCOMPARE(tab.VoteTotal->text(), QStringLiteral("총투표인원 : "));
    QVERIFY(tab.questionEdit->isReadOnly());

    // The form is queued before the click, because the prompt hands it over while click() is still
    // running. Having a form is what enables the start button.
    c.prompt.forms.push_back(VoteConsole::form("q", {"a"}));
    tab.configureVoteButton->click();
    QVERIFY(tab.startVoteButton->isEnabled());
    // Queued ahead of the start and stop clicks below, which find their answers waiting instead of
    // an open box.
    c.answer("YY");
    tab.startVoteButton->click();
    QCOMPARE(tab.startVoteButton->text(), QStringLiteral("다시투표"));
    QVERIFY(tab.stopVoteButton->isEnabled());

    c.message(QStringLiteral("KV~1~ACV.V.A~1~안건에 찬성하십니까?~찬성"));
    QCOMPARE(tab.lb_vote->text(), QStringLiteral("현재 투표가 진행중 입니다."));
    QCOMPARE(tab.questionEdit->toPlainText(), QStringLiteral("안건에 찬성하십니까?"));
    // The 1 after the message kind marks the vote as complete, where a running vote has 0; the
    // next field, 0, is the number still to vote.
    c.message("KV~2~ACV.V.A~2~1~0~3");
    QCOMPARE(tab.lb_vote->text(), QStringLiteral("투표가 완료 되었습니다."));
    QCOMPARE(tab.VoteTotal->text(), QStringLiteral("현재 미투표 인원수 :  0 명"));

    tab.stopVoteButton->click();
    // Waits in the event loop, since the results need not be ready when the stop click returns.
    QTRY_VERIFY(tab.resultsButton->isEnabled());
    QVERIFY(tab.resultsCsvButton->isEnabled());
    tab.resultsButton->click();
    QCOMPARE(c.viewer.opened.size(), 1);

    c.run.resetForConferenceView();
    QCOMPARE(tab.lb_vote->text(), QString());
}

void TstVoteWidgets::csvButton()
{
    VoteConsole c;
    ErrorReporter reporter(c.dialogs, c.log);
    VoteTab tab(c.board, c.run, reporter);
    QStringList suggested;
    QString answer;
    // Both variables are captured by reference, so assigning answer below changes what the next
    // press picks. An empty answer means the operator cancelled.
    tab.setCsvNameChooser([&](const QString &s) {
        suggested << s;
        return answer;
    });
    c.answer("YY");
    c.run.startVote();
    c.run.stopVote();
    QTRY_VERIFY(tab.resultsCsvButton->isEnabled());

    // The button is enabled by the stopped run, not by the board having answers, so the press
    // itself has to check for them.
    tab.resultsCsvButton->click(); // no answers yet: nothing to ask about
    QVERIFY(suggested.isEmpty());
    c.message("KV~1~ACV.V.A~1~q~a");
    tab.resultsCsvButton->click(); // cancelled
    // The name carries a timestamp, so it can be compared whole only because a fixed time lies
    // behind it. The single entry also shows that the press without answers never reached the
    // chooser.
    QCOMPARE(suggested, QStringList{c.folder.filePath("vote_20240517_140322.csv")});
    QCOMPARE(QDir(c.folder.path()).entryList(QDir::Files), QStringList());
    answer = c.folder.filePath("mine.csv");
    tab.resultsCsvButton->click();
    QVERIFY(QFile::exists(answer));
    // The folder does not exist, so the file cannot be opened. The failure must end up in the
    // reporter; a count of exactly 1 also shows that the earlier presses reported nothing.
    answer = c.folder.filePath("no-such-folder/x.csv");
    tab.resultsCsvButton->click();
    reporter.flush();
    QCOMPARE(reporter.reportedCount(), 1);
}

void TstVoteWidgets::setupDialogSavePanel()
{
    VoteConsole c;
    ErrorReporter reporter(c.dialogs, c.log);
    VoteSetup setup(c.dialogs, c.folder.path());
    VoteSetupDialog dialog(setup, reporter);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("투표설정"));
    QCOMPARE(dialog.size(), QSize(601, 431));
    QCOMPARE(dialog.answerEdits[8]->maxLength(), 32);
    QCOMPARE(dialog.titleEdit->maxLength(), 30);
    // isHidden() rather than isVisible(): this dialog is never shown, so isVisible() would be
    // false for the panel even when it is open.
    QVERIFY(dialog.savePanel->isHidden());

    dialog.questionEdit->setPlainText(QStringLiteral("안건"));
    dialog.answerEdits[0]->setText(QStringLiteral("찬성"));
    dialog.answerEdits[2]->setText(QStringLiteral("반대"));

    dialog.saveButton->click();
    QVERIFY(!dialog.savePanel->isHidden());
    dialog.titleEdit->setText("   ");
    dialog.saveConfirmButton->click();
    QCOMPARE(c.dialogs.errors, QStringList{QStringLiteral("투표제목을 입력하세요!!")});
    QVERIFY(!dialog.savePanel->isHidden());
    // As a file name this title would lead out of the vote folder. It is refused like the blank
    // one, and the panel stays open for another try.
    dialog.titleEdit->setText("../up");
    dialog.saveConfirmButton->click();
    QCOMPARE(c.dialogs.errors.size(), 2);
    QVERIFY(!dialog.savePanel->isHidden());
    dialog.titleEdit->setText(QStringLiteral("정기총회"));
    dialog.saveConfirmButton->click();
    QVERIFY(dialog.savePanel->isHidden());
    // The exact list shows that neither refused title left a file behind.
    QCOMPARE(setup.files(), QStringList{QStringLiteral("정기총회.vote")});

    dialog.saveButton->click();
    QCOMPARE(dialog.titleEdit->text(), QStringLiteral("정기총회")); // the title edit keeps its text
    dialog.saveCancelButton->click();
    QVERIFY(dialog.savePanel->isHidden());
    // A new QDialog already has the result Rejected, so this would fail if saving called accept().
    QCOMPARE(dialog.result(), int(QDialog::Rejected)); // saving does not close the dialog
}

void TstVoteWidgets::setupDialogLoadAndRefusals()
{
    VoteConsole c;
    ErrorReporter reporter(c.dialogs, c.log);
    VoteSetup setup(c.dialogs, c.folder.path());
    QVERIFY(setup.save(
        VoteConsole::form(QStringLiteral("안건"), {QStringLiteral("찬성"), "", QStringLiteral("반대")}),
        "t"));
    VoteSetupDialog dialog(setup, reporter);
    QString pick;
    QStringList offered;
    // Records the files offered and returns whatever pick holds at that moment; the empty pick of
    // the first press is a cancel.
    dialog.setChooser([&](const QStringList &files) {
        offered = files;
        return pick;
    });
    dialog.answerEdits[4]->setText("keep");
    dialog.loadButton->click(); // cancelled
    QCOMPARE(offered, QStringList{"t.vote"});
    QCOMPARE(dialog.answerEdits[4]->text(), QStringLiteral("keep"));
    pick = "t.vote";
    dialog.loadButton->click();
    QCOMPARE(dialog.questionEdit->toPlainText(), QStringLiteral("안건"));
    // Loaded answers come back with a trailing space, and unused ones as a single space. The
    // "keep" typed above is overwritten as well, so a load replaces every answer and not just the
    // filled ones.
    QCOMPARE(dialog.answerEdits[0]->text(), QStringLiteral("찬성 "));
    QCOMPARE(dialog.answerEdits[1]->text(), QStringLiteral(" "));
    QCOMPARE(dialog.answerEdits[4]->text(), QStringLiteral(" "));
    pick = "gone.vote";
    dialog.loadButton->click();
    reporter.flush();
    QCOMPARE(reporter.reportedCount(), 1);
    QCOMPARE(dialog.answerEdits[0]->text(), QStringLiteral("찬성 "));
    // A file carrying an ETX is refused whole, naming the field; the fields stay.
    QFile bad(c.folder.filePath("bad.vote"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes every hex digit after it: "\x03b" would be
    // the single character 0x3B, a semicolon. The question line "q" is valid, so finding the old
    // question below shows that nothing is applied before the whole file has passed.
    bad.write("q\r\na\x03" "b \r\n");
    bad.close();
    pick = "bad.vote";
    dialog.loadButton->click();
    reporter.flush();
    QCOMPARE(reporter.reportedCount(), 2);
    QVERIFY(reporter.lastMessages().constLast().contains(QStringLiteral("답변 1에 제어 문자는 사용할 수 없습니다.")));
    QCOMPARE(dialog.questionEdit->toPlainText(), QStringLiteral("안건"));
    QCOMPARE(dialog.answerEdits[0]->text(), QStringLiteral("찬성 "));

    // Shown from here on, so that isVisible() can tell a refused OK, which leaves the dialog open,
    // from an accepted one.
    dialog.show();
    // Index 3 is answer 4 in the message, as the texts count from 1. '~' separates the fields of
    // the vote messages, so an answer containing it would be read as two.
    dialog.answerEdits[3]->setText("a~b");
    dialog.okButton->click();
    QCOMPARE(c.dialogs.errors, QStringList{QStringLiteral("답변 4에 '~' 문자는 사용할 수 없습니다.")});
    QVERIFY(dialog.isVisible());
    dialog.answerEdits[3]->setText(QStringLiteral("a\x03" "b"));
    dialog.okButton->click();
    QCOMPARE(c.dialogs.errors.size(), 2);
    QCOMPARE(c.dialogs.errors.constLast(), QStringLiteral("답변 4에 제어 문자는 사용할 수 없습니다."));
    QVERIFY(dialog.isVisible());
    dialog.answerEdits[3]->clear();
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The loaded "찬성 " is trimmed and the answers holding only a space are dropped, so the padding
    // from the file does not get into the vote.
    QCOMPARE(dialog.form().keptAnswers(), (QStringList{QStringLiteral("찬성"), QStringLiteral("반대")}));
}

void TstVoteWidgets::questionMemoRefusesInputPastItsLimit()
{
    VoteConsole c;
    ErrorReporter reporter(c.dialogs, c.log);
    VoteSetup setup(c.dialogs, c.folder.path());
    VoteSetupDialog dialog(setup, reporter);
    dialog.show();
    dialog.activateWindow();
    // Key focus needs an active window; without this wait the hasFocus() check after Tab could
    // fail.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QPlainTextEdit *memo = dialog.questionEdit;
    // The first setPosition() moves cursor and anchor together, the second only the cursor. Equal
    // arguments therefore give a plain caret, different ones a selection.
    auto place = [memo](int anchor, int position) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    };
    // Exactly kQuestionMax characters with distinct ends: cutting the text to fit would lose the
    // 'Z', and anything let in at the start would push the 'A' along.
    const QString full = QLatin1Char('A') + QString(VoteForm::kQuestionMax - 2, QLatin1Char('m')) + QLatin1Char('Z');
    memo->setPlainText(full);
    QCOMPARE(memo->toPlainText(), full);
    memo->setFocus();

    // Typed, pasted or inserted at the start: refused, the end and the cursor stay.
    place(0, 0);
    QTest::keyClicks(memo, QStringLiteral("xy"));
    QCOMPARE(memo->toPlainText(), full);
    QCOMPARE(memo->textCursor().position(), 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("붙여넣기"));
    memo->paste();
    QCOMPARE(memo->toPlainText(), full);
    QCOMPARE(memo->textCursor().position(), 0);
    // A paste over a selection that would still grow the text keeps the selection.
    place(1, 3);
    // 15 characters over a selection of 2 would leave the text 13 past the limit, so the whole
    // insertion is refused and not shortened to fit.
    memo->insertPlainText(QStringLiteral("longer than two"));
    QCOMPARE(memo->toPlainText(), full);
    QCOMPARE(memo->textCursor().selectionStart(), 1);
    QCOMPARE(memo->textCursor().selectionEnd(), 3);

    // Below the limit typing goes on as ever, up to the limit and no further.
    place(1, 4);
    // The 'a' replaces three selected characters and leaves the text 2 below the limit; 'b' and
    // 'c' fill it up, and "def" is refused. The caret therefore stops at 4.
    QTest::keyClicks(memo, QStringLiteral("abcdef"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("Aabc") + full.mid(4));
    QCOMPARE(memo->textCursor().position(), 4);

    // Tab goes on to answer 1 and types nothing.
    QTest::keyClick(memo, Qt::Key_Tab);
    QVERIFY(dialog.answerEdits[0]->hasFocus());
    QVERIFY(!memo->toPlainText().contains(QLatin1Char('\t')));
}

void TstVoteWidgets::chooserListsTheFiles()
{
    VoteChooser chooser({"a.vote", "b.vote"});
    QCOMPARE(chooser.windowTitle(), QStringLiteral("[투표읽기]"));
    QCOMPARE(chooser.fileGrid->horizontalHeaderItem(0)->text(), QStringLiteral("투표제목"));
    // The first file is picked without any click, so confirming at once loads it.
    QCOMPARE(chooser.chosen(), QStringLiteral("a.vote"));
    chooser.fileGrid->setCurrentCell(1, 0);
    QCOMPARE(chooser.chosen(), QStringLiteral("b.vote"));
    // With no files there is no current row, and the result is the same empty string the setup
    // dialog takes as a cancel.
    VoteChooser empty({});
    QCOMPARE(empty.chosen(), QString());
}

// The .moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TstVoteWidgets)
#include "tst_vote_widgets.moc"
