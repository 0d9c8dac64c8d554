// The console's last line of defence: an error escaping an event handler becomes an
// error box captioned by its kind, and the console keeps handling what follows.
#include "startup/ErrorReporter.h"
#include "startup/LogPane.h"
#include "startup/ui/ApplicationGuard.h"
#include "support/ScriptedDialogs.h"

#include <QTimer>
#include <QtTest>
#include <stdexcept>

class TstApplicationGuard : public QObject
{
    Q_OBJECT
private slots:
    void escapedErrorsBecomeBoxesAndTheLoopGoesOn_data();
    void escapedErrorsBecomeBoxesAndTheLoopGoesOn();
};

void TstApplicationGuard::escapedErrorsBecomeBoxesAndTheLoopGoesOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");
    QTest::newRow("conversion") << 0 << QStringLiteral("변환 에러|'x'는 숫자가 아닙니다");
    QTest::newRow("anything else") << 1 << QStringLiteral("예기치 않은 에러|boom");
}

void TstApplicationGuard::escapedErrorsBecomeBoxesAndTheLoopGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, box);
    ScriptedDialogs dialogs;
    LogPane log(false);
    ErrorReporter reporter(dialogs, log);
    static_cast<ApplicationGuard *>(qApp)->setReporter(&reporter);
    bool after = false;
    QTimer::singleShot(0, [kind] {
        if (kind == 0) throw ConsoleError::conversion(QStringLiteral("'x'는 숫자가 아닙니다"));
        throw std::runtime_error("boom");
    });
    QTimer::singleShot(10, [&after] { after = true; });
    QTRY_VERIFY(after); // the event after the failing one is still delivered
    QTRY_COMPARE(dialogs.errorBoxes, QStringList{box});
    QCOMPARE(dialogs.beeps, 1);
    static_cast<ApplicationGuard *>(qApp)->setReporter(nullptr);
}

int main(int argc, char *argv[])
{
    ApplicationGuard app(argc, argv);
    TstApplicationGuard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application_guard.moc"
