// The participant information dialog and the directory import window bound to
// their core: controls, limits, text filled in without typing (assistive technology,
// automation), the loading state, ticking by key and mouse, the grey ticked rows and
// closing.
#include "DirectoryServer.h"
#include "ImportFixture.h"
#include "base/Cp949.h"
#include "wire/WideText.h"
#include "entry/ui/DirectoryModel.h"
#include "entry/ui/ParticipantDialog.h"
#include "entry/ui/DirectoryWindow.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Qt Test runs the private slots in declared order and calls a slot once per row of its matching
// _data slot. A modal dialog blocks the call that opens it, so those tests queue a zero-delay
// timer first; its lambda then runs inside the dialog's own event loop and must close the dialog
// for the test to go on.
class TestEntryWidgets : public QObject
{
    Q_OBJECT
private slots:
    void popPartyControls_data();
    void popPartyControls();
    void askerReturnsWhatWasTyped();
    void longStoredDetailsSurviveOk();
    void textFilledWithoutTypingIsTaken_data();
    void textFilledWithoutTypingIsTaken();
    void directoryWindow();
    void cancelWhileLoading();
    void directoryImportsOnlyAfterOk_data();
    void directoryImportsOnlyAfterOk();
};

void TestEntryWidgets::popPartyControls_data()
{
    QTest::addColumn<bool>("adding");
    // With adding true the host box is visible and the name can be edited; with false the box is
    // hidden and the name is read-only.
    QTest::newRow("add") << true;
    QTest::newRow("edit the operator line") << false;
}

void TestEntryWidgets::popPartyControls()
{
    QFETCH(bool, adding);
    ParticipantDialog dialog;
    PartyForm form;
    form.hostShown = adding;
    form.nameReadOnly = !adding;
    form.PartyName = QStringLiteral("##관리자");
    dialog.setForm(form);
    // isVisible() is true only for a child of a shown window, so show() has to come before the
    // check on the host box.
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("참석자정보"));
    QCOMPARE(dialog.size(), QSize(494, 194));
    QCOMPARE(dialog.isModerator->isVisible(), adding);
    QCOMPARE(dialog.PartyName->isReadOnly(), !adding);
    // Each field is emptied first so the count starts from zero: of the 45 keys sent, the last
    // five must be dropped.
    for (QLineEdit *edit : {dialog.PartyPhone, dialog.PartyUserDefined, dialog.PartyUserDefined4}) {
        edit->clear();
        QTest::keyClicks(edit, QString(45, QLatin1Char('7')));
        QCOMPARE(edit->text().size(), 40);
    }
    // The key lands after the stored name, so filling the form has to leave the cursor at the end;
    // a read-only name ignores the key.
    QTest::keyClicks(dialog.PartyName, QStringLiteral("x"));
    QCOMPARE(dialog.form().PartyName, adding ? QStringLiteral("##관리자x") : QStringLiteral("##관리자"));
}

// OK copies the controls back into the form the caller passed; cancel has to leave that form
// exactly as it was, even though the same edits were made in the controls.
void TestEntryWidgets::askerReturnsWhatWasTyped()
{
    ParticipantDialogAsker asker;
    for (const bool ok : {true, false}) {
        // The timer has to be queued before askForm(), which returns only after one of the buttons
        // has closed the dialog.
        QTimer::singleShot(0, [ok] {
            auto *dialog = qobject_cast<ParticipantDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // end(false) moves the cursor behind the stored text without selecting it. insert()
            // replaces a selection, so a selected text would be lost instead of extended from "첫"
            // to "첫 메모".
            dialog->PartyUserDefined2->end(false);
            dialog->PartyUserDefined2->insert(QStringLiteral(" 메모")); // typing takes only ASCII keys
            dialog->isModerator->setChecked(true);
            QTest::mouseClick(ok ? dialog->okButton : dialog->cancelButton, Qt::LeftButton);
        });
        PartyForm form;
        form.hostShown = true;
        form.PartyUserDefined2 = QStringLiteral("첫");
        QCOMPARE(asker.askForm(form), ok);
        QCOMPARE(form.PartyUserDefined2, ok ? QStringLiteral("첫 메모") : QStringLiteral("첫"));
        QCOMPARE(form.isModerator, ok);
    }
}

void TestEntryWidgets::longStoredDetailsSurviveOk()
{
    // 60 bytes from the directory, more than the 40 characters anyone may type.
    const QString company = QStringLiteral("Orvanta Conference Systems Korea, Seoul Head Office, Dept 12");
    // This one is 59 characters, also above the typing limit.
    const QString note = QStringLiteral("Quarterly shareholders meeting, proxy holder for 3 members.");
    ParticipantDialogAsker asker;
    // Capturing by reference works because askForm() keeps this function's locals alive until the
    // dialog has closed.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ParticipantDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->PartyUserDefined->text(), company); // shown whole
        // Typing stays limited: nothing goes past what the field holds.
        dialog->PartyUserDefined3->setFocus();
        dialog->PartyUserDefined3->end(false);
        // The field already holds 59 characters. Taking the keys would make 62 and cutting to the
        // typing limit would leave 40; the text must do neither.
        QTest::keyClicks(dialog->PartyUserDefined3, QStringLiteral("xyz"));
        QCOMPARE(dialog->PartyUserDefined3->text(), note);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    PartyForm form;
    form.PartyName = QStringLiteral("홍길동");
    form.PartyUserDefined = company;
    form.PartyUserDefined3 = note;
    QVERIFY(asker.askForm(form));
    // The limit applies to typing only, so accepting the dialog may not shorten a text that came
    // in longer.
    QCOMPARE(form.PartyUserDefined, company);
    QCOMPARE(form.PartyUserDefined3, note);
    QCOMPARE(form.PartyName, QStringLiteral("홍길동"));
}

void TestEntryWidgets::textFilledWithoutTypingIsTaken_data()
{
    // The six texts in the dialog's order: what the form gave, what the fields hold at "확인".
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("wanted");
    // One null string per text of the form, so the starting fields are empty.
    const QStringList none(PartyForm::kTexts, QString());
    const QStringList typedIn{QStringLiteral("김하늘"), QStringLiteral("010-3333-0003"), QStringLiteral("총무팀"),
                              QStringLiteral("대리인"), QStringLiteral("2층"), QStringLiteral("VIP")};
    const QStringList stored{QStringLiteral("이서연"), QStringLiteral("010-2222-0002"), QStringLiteral("영업부"),
                             QStringLiteral("첫"), QStringLiteral("메모"), QStringLiteral("지울 메모")};
    // Texts 1, 2, 3 and 5 differ from the stored ones and are replaced, the last by nothing, which
    // clears it. Texts 0 and 4 are equal and stay untouched.
    const QStringList restated{QStringLiteral("이서연"), QStringLiteral("010-2222-9999"), QStringLiteral("기획부"),
                               QStringLiteral("첫 메모"), QStringLiteral("메모"), QString()};
    QTest::newRow("screen reader inserts into empty fields") << "insertText" << none << typedIn;
    // Only the fourth text differs, so a single field is driven and the other five must come back
    // as they were given.
    QTest::newRow("screen reader appends to stored text") << "insertText" << stored
                                                           << QStringList{stored[0], stored[1], stored[2],
                                                                          QStringLiteral("첫 메모"), stored[4], stored[5]};
    QTest::newRow("dictation replaces and clears stored details") << "replaceText" << stored << restated;
    QTest::newRow("automation sets the text") << "setText" << none << typedIn;
}

// Text can reach a field without a key press. The test fills the fields by three such routes and
// checks that OK returns what the fields hold, whichever route was used.
void TestEntryWidgets::textFilledWithoutTypingIsTaken()
{
    QFETCH(QString, how);
    QFETCH(QStringList, given);
    QFETCH(QStringList, wanted);
    ParticipantDialogAsker asker;
    // Set as the lambda's last step. A failed check or an early return inside the lambda leaves it
    // false, and the test then fails after the dialog closes.
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ParticipantDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // A failed check returns from the lambda alone. Without this guard the dialog would stay
        // open and askForm() would never return.
        const auto closeAnyway = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->reject();
        });
        // The order has to match PartyForm::text(i), because one index picks the field, the given
        // text and the wanted text.
        const QList<QLineEdit *> edits{dialog->PartyName,         dialog->PartyPhone,        dialog->PartyUserDefined,
                                       dialog->PartyUserDefined2, dialog->PartyUserDefined3, dialog->PartyUserDefined4};
        for (int i = 0; i < PartyForm::kTexts; ++i) {
            QLineEdit *edit = edits[i];
            if (edit->text() == wanted[i]) continue; // left as given
            if (how == QLatin1String("setText")) {
                // No accessibility interface is involved here, and setText() itself resets the
                // modified flag, so the checks below are skipped.
                edit->setText(wanted[i]);
                continue;
            }
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(edit);
            QVERIFY(a11y && a11y->editableTextInterface());
            if (how == QLatin1String("insertText")) {
                // An insertion can only extend, so the wanted text must begin with the given one:
                // for "첫" and "첫 메모" it inserts " 메모" at position 1.
                QVERIFY(wanted[i].startsWith(given[i]));
                a11y->editableTextInterface()->insertText(int(given[i].size()), wanted[i].mid(given[i].size()));
            } else {
                // The range covers the whole given text, so an empty wanted text empties the
                // field.
                a11y->editableTextInterface()->replaceText(0, int(given[i].size()), wanted[i]);
            }
            QCOMPARE(edit->text(), wanted[i]);
            // The modified flag stays false although the text is new, so a dialog that relied on
            // it to find changed fields would lose this text.
            QVERIFY(!edit->isModified()); // no key was typed
        }
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        driven = true;
    });
    PartyForm form;
    form.hostShown = true;
    for (int i = 0; i < PartyForm::kTexts; ++i) form.text(i) = given[i];
    QVERIFY(asker.askForm(form));
    QVERIFY(driven);
    for (int i = 0; i < PartyForm::kTexts; ++i) QCOMPARE(form.text(i), wanted[i]);
}

void TestEntryWidgets::directoryWindow()
{
    // The two replies make a group 1 with one person and a group 3 with two. The gap in the
    // numbers lets the test tell a group's number from its position in the list.
    DirectoryServer server;
    server.bodies["/getGroup.php"] = Cp949::encode(QStringLiteral("1|영업부\r\n3|개발부\r\n"));
    server.bodies["/getUser.php"] = Cp949::encode(QStringLiteral("1|11|영업부|김영업|0101|a|b|c|d\r\n"
                                                                 "3|31|개발부|이개발|0103|a|b|c|d\r\n"
                                                                 "3|32|개발부|최개발|0104|a|b|c|d\r\n"));
    Import im(server.url());
    DirectoryWindow window(*im.core);
    // The tester watches the model's signals and indexes from here on, so filtering and ticking
    // are checked for consistency too. Declared after the window, it is destroyed before the model
    // it watches.
    QAbstractItemModelTester tester(window.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    window.show();
    // Checked before the test waits on the event loop, while the replies are still outstanding.
    QVERIFY(im.core->loading());
    QVERIFY(window.loadingLabel->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return !im.core->loading(); }, 30000));
    QVERIFY(!window.loadingLabel->isVisible());

    QCOMPARE(window.windowTitle(), QStringLiteral("참석자명단"));
    // Two groups plus the entry for everyone, which comes first.
    QCOMPARE(window.groupChooser->count(), 3);
    QCOMPARE(window.groupChooser->itemText(0), QStringLiteral("전체보기"));
    // The item's data carries the group's number, 3, not its position, 2.
    QCOMPARE(window.groupChooser->itemData(2).toInt(), 3);
    QCOMPARE(window.groupChooser->currentIndex(), 0);
    QCOMPARE(window.model->rowCount(), 3);
    // A row has to be current after loading, or the Space key would have nothing to tick.
    QCOMPARE(window.peopleGrid->currentIndex().row(), 0);
    QCOMPARE(window.peopleGrid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(window.model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("■"));
    QCOMPARE(window.model->index(0, DirectoryModel::Name).data().toString(), QStringLiteral("김영업"));

    // Entry 2 is group 3, so the person of group 1 disappears from the rows.
    window.groupChooser->setCurrentIndex(2);
    QCOMPARE(window.model->rowCount(), 2);
    window.peopleGrid->setFocus();
    QTest::keyClick(window.peopleGrid, Qt::Key_Space); // the first shown row
    const QModelIndex second = window.model->index(1, DirectoryModel::Phone);
    // visualRect() is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the grid.
    const QPoint at = window.peopleGrid->visualRect(second).center();
    QTest::mouseClick(window.peopleGrid->viewport(), Qt::LeftButton, {}, at); // a double click's first half
    QTest::mouseDClick(window.peopleGrid->viewport(), Qt::LeftButton, {}, at);
    // Both rows must end up ticked and grey in every column; a double click that toggled twice
    // would leave the second one white.
    for (int row : {0, 1})
        for (int c = 0; c < DirectoryModel::ColumnCount; ++c)
            QCOMPARE(window.model->index(row, c).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(207, 207, 207));
    QTest::keyClick(window.peopleGrid, Qt::Key_Space); // the current row is unticked again
    QCOMPARE(window.model->index(window.peopleGrid->currentIndex().row(), 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // One of the two shown rows is ticked at this point and the other is not, so inverting still
    // leaves one ticked for the OK button below.
    QTest::mouseClick(window.tickAllButton, Qt::LeftButton); // "전체선택" inverts the shown rows
    window.groupChooser->setCurrentIndex(0);
    QCOMPARE(window.model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked)); // group 1 untouched

    // A "no" to the question keeps the window open with its ticks, so the second press can be
    // answered differently.
    im.dialogs.answers = {false};
    QTest::mouseClick(window.okButton, Qt::LeftButton);
    QVERIFY(window.isVisible());
    im.dialogs.answers = {true};
    QTest::mouseClick(window.okButton, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

// Cancelling during the load has to close the window as rejected, end the load and show no error,
// because giving up is not a failed load.
void TestEntryWidgets::cancelWhileLoading()
{
    RawServer silent([](const QByteArray &) { return RawServer::Answer{}; });
    Import im(silent.url());
    DirectoryWindow window(*im.core);
    window.show();
    QVERIFY(im.core->loading());
    QTest::mouseClick(window.cancelButton, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!im.core->loading());
    QVERIFY(im.dialogs.errors.isEmpty());
}

void TestEntryWidgets::directoryImportsOnlyAfterOk_data()
{
    QTest::addColumn<QList<bool>>("answers"); // to "확인"'s question, one per press
    // The same number is expected as the return value of openDirectory() and as the count of
    // envelopes on the link.
    QTest::addColumn<int>("sent");
    QTest::newRow("yes") << QList<bool>{true} << 1;
    QTest::newRow("no, then 취소") << QList<bool>{false} << 0;
    QTest::newRow("no, then yes") << QList<bool>{false, true} << 1;
    QTest::newRow("취소 without 확인") << QList<bool>{} << 0;
}

void TestEntryWidgets::directoryImportsOnlyAfterOk()
{
    QFETCH(QList<bool>, answers);
    QFETCH(int, sent);
    DirectoryServer server;
    server.bodies["/getGroup.php"] = "1|g\r\n";
    // The texts are plain ASCII, which has the same bytes in CP949, so no encoding step is needed.
    server.bodies["/getUser.php"] = "1|11|g|Kim|0101|a|b|c|d\r\n1|12|g|Lee|0102|a|b|c|d\r\n";
    Import im(server.url());
    bool driven = false;
    // The window is modal: it is driven from inside its own loop, as an operator would.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<DirectoryWindow *>(QApplication::activeModalWidget());
        // driven stays false when no window came up, and the check after openDirectory() reports
        // it.
        if (!window) return;
        // A failed check below must not leave the test stuck in the window's loop.
        const auto closeAnyway = qScopeGuard([window] {
            if (window->isVisible()) window->reject();
        });
        // Waiting here runs a nested event loop, which lets the replies arrive. Both conditions
        // are needed, as the label alone does not show that the two people were listed.
        QTRY_VERIFY_WITH_TIMEOUT(!window->loadingLabel->isVisible() && window->model->rowCount() == 2, 30000);
        window->peopleGrid->setFocus();
        // Making row 1 current aims the Space key at Lee and leaves Kim unticked.
        window->peopleGrid->setCurrentIndex(window->model->index(1, 0));
        QTest::keyClick(window->peopleGrid, Qt::Key_Space); // Lee
        for (bool yes : answers) {
            im.dialogs.answers = {yes};
            QTest::mouseClick(window->okButton, Qt::LeftButton);
            // Only a "yes" closes the window, so after {false, true} it is open following the
            // first press and closed following the second.
            QCOMPARE(window->isVisible(), !yes);
            // Nothing goes to the bridge while the window is open, whatever was answered.
            QVERIFY(im.link.envelopes.isEmpty());
        }
        // After a "no", or with no press at all, the window is still open and has to be closed for
        // openDirectory() to return.
        if (window->isVisible()) QTest::mouseClick(window->cancelButton, Qt::LeftButton);
        driven = true;
    });
    const int result = DirectoryWindow::openDirectory(im.requests, im.values, *im.settings, im.dialogs, im.log, im.sending, nullptr);
    QVERIFY(driven);
    QCOMPARE(result, sent);
    QCOMPARE(im.link.envelopes.size(), sent);
    // The name is the first detail after the conference id, so this shows that the ticked person
    // was sent and not the first one listed.
    if (sent) QVERIFY(im.link.envelopes[0].contains("~ACC.P.CREATE~C7~" + WideText::encode("Lee") + "~"));
    QCOMPARE(im.dialogs.questions.size(), answers.size());
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestEntryWidgets)
#include "tst_entry_widgets.moc"
