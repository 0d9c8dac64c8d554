// The console's entry point: settings, launch parameters, the window, start-up.
#include "link/TzevSock.h"
#include "monitor/ui/TfmConf.h"
#include "startup/BuildConfig.h"
#include "startup/ConfSession.h"
#include "startup/Settings.h"
#include "startup/StartupSequence.h"
#include "startup/ui/ApplicationGuard.h"
#include "startup/ui/MessageBoxes.h"
#include "app/ScreenshotOnRun.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char *argv[])
{
    ApplicationGuard app(argc, argv);
    QFont font;
    font.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    font.setPixelSize(13);
    QApplication::setFont(font);

    Settings settings;
    MessageBoxes boxes;
    ConfSession session(boxes, settings, kDiagnosticBuild);
    app.setReporter(&session.reporter());

    const LaunchParams::Result launch = LaunchParams::read(app.arguments().mid(1), session.diagnostic);
    if (launch.status == LaunchParams::Status::WrongArgumentCount) {
        boxes.error(QStringLiteral("단독으로 프로그램 실행이 불가능 합니다!!"));
        return 1;
    }
    session.launch = launch.params;

    TfmConf window(session, boxes);
    window.applyRole(session.launch.isHost());
    window.opPhone->setText(settings.opPhone());
    if (launch.status == LaunchParams::Status::ConversionFailed)
        session.reporter().MyException(ConsoleError::conversion(launch.error));

    ScreenshotOnRun screenshot(window, session);
    QObject::connect(&session, &ConfSession::closeRequested, &app, [&] { window.closeNow(); });

    window.show();
    QTimer::singleShot(0, &window, [&] {
        window.setWindowTitle(QString::fromLatin1(ConfSession::kCaption));
        StartupSequence startup(session, settings.bridgeHost(), settings.bridgePort());
        const StartupSequence::Outcome outcome = startup.FormShow();
        screenshot.startupFinished(outcome == StartupSequence::Outcome::Running);
    });
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
