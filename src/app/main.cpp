// The console's entry point: settings, launch parameters, the core, the window, start-up.
#include "app/ConsoleCore.h"
#include "app/ConsoleWindow.h"
#include "app/ScreenshotOnRun.h"
#include "monitor/ui/TfmConf.h"
#include "startup/BuildConfig.h"
#include "startup/Settings.h"
#include "startup/ui/ApplicationGuard.h"
#include "startup/ui/MessageBoxes.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace {
// Qt's own texts in Korean: question boxes read "예" / "아니요" like the rest of the console.
void loadKoreanTranslation(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

} // namespace

int main(int argc, char *argv[])
{
    ApplicationGuard app(argc, argv);
    // The user's data folder (vote files where the program's folder cannot be written) is named by these.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-console"));
    loadKoreanTranslation(app);
    QFont font;
    font.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    font.setPixelSize(13);
    QApplication::setFont(font);

    Settings settings;
    MessageBoxes boxes;
    ConsoleCore core(boxes, settings, kDiagnosticBuild);
    app.setReporter(&core.reporter);

    const LaunchParams::Result launch = LaunchParams::read(app.arguments().mid(1), core.values.diagnostic);
    if (launch.status == LaunchParams::Status::WrongArgumentCount) {
        boxes.error(QStringLiteral("단독으로 프로그램 실행이 불가능 합니다!!"));
        return 1;
    }
    core.values.launch = launch.params;

    const std::unique_ptr<TfmConf> windowOwner = ConsoleWindow::build(core, boxes);
    TfmConf &window = *windowOwner;
    window.opPhone->setText(settings.opPhone());

    ScreenshotOnRun screenshot(window, core);
    window.show();
    QTimer::singleShot(0, &window, [&] {
        window.setWindowTitle(QString::fromLatin1(kConsoleCaption));
        // A launch parameter that could not be read is told before start-up begins,
        // not under the boxes start-up may show.
        if (launch.status == LaunchParams::Status::ConversionFailed) {
            core.reporter.MyException(ConsoleError::conversion(launch.error));
            core.reporter.flush();
        }
        StartupSequence startup = core.startup(settings.bridgeHost(), settings.bridgePort());
        const StartupSequence::Outcome outcome = startup.FormShow();
        if (outcome == StartupSequence::Outcome::Running) core.reconnection.arm();
        screenshot.startupFinished(outcome == StartupSequence::Outcome::Running);
    });
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
