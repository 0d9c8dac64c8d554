/*
 * Runs the console from its arguments to the exit code of its event loop. A version or help
 * request is answered first and ends the run; otherwise the application, settings and core are
 * built, the launch arguments read and the window shown. Start-up itself is queued and begins once
 * the event loop runs. The main objects are locals of runConsole and are destroyed in reverse
 * order, so the window goes before the core it is bound to.
 */
#include "base/HeapPolicy.h"
#include "ConsoleMain.h"

#include "core/ConsoleCore.h"
#include "app/ConsoleWindow.h"
#include "monitor/ui/ConferenceWindow.h"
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

#include <cstdio>
#include <string_view>

namespace {
// Qt's own texts in Korean: question boxes read "예" / "아니요" like the rest of the console.
void loadKoreanTranslation(QApplication &app)
{
    // The application owns the translator, which has to stay alive while it is installed. If no
    // file loads, nothing is installed and Qt keeps its built-in texts.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

// "--version" and "--help" answer on the terminal without opening a window; any other
// start is the caller's four scrambled arguments, or the web page's link that carries them.
bool answeredOnTerminal(int argc, char *argv[])
{
    // A launch link is also a single argument, so it passes this test, matches neither option and
    // falls through to the false at the end. Four launch arguments are turned away here without
    // being looked at.
    if (argc != 2) return false;
    const std::string_view arg = argv[1];
    if (arg == "--version") {
        std::printf("orvanta-console %s\n", ORVANTA_VERSION);
        return true;
    }
    if (arg == "--help" || arg == "-h") {
        // Printed through a format of its own, so the help text is never read as one.
        std::printf("%s",
                    "사용법: orvanta-console KEY PASSCODE DIRNO ROLE\n"
                    "        orvanta-console 'orvanta-console://launch?key=KEY&pass=PASSCODE&dir=DIRNO&role=ROLE'\n"
                    "Usage:  orvanta-console KEY PASSCODE DIRNO ROLE\n"
                    "        orvanta-console 'orvanta-console://launch?key=KEY&pass=PASSCODE&dir=DIRNO&role=ROLE'\n\n"
                    "The operator console of a conference bridge. It is started by the conference's web\n"
                    "page with four arguments: the conference key, its passcode and the directory number,\n"
                    "each scrambled, and the role (A: host view, anything else: participant view).\n"
                    "A web page opens it with one orvanta-console:// link instead (the installed desktop\n"
                    "entry handles the scheme): the same four values, percent-encoded. A link that is\n"
                    "malformed, of another scheme, or missing or adding a value is refused like a wrong\n"
                    "number of arguments.\n"
                    "orvanta-bridge-sim --encode KEY PASSCODE DIRNO scrambles them by hand and prints the link.\n\n"
                    "Settings: orvanta-console.ini beside the program if present, else\n"
                    "~/.config/Orvanta/orvanta-console.ini ([Bridge] Host, Port, Reconnect;\n"
                    "[Directory] Url, TimeoutMs; [WebConf] opPhone).\n\n"
                    "  --version   print the version and exit\n"
                    "  --help      print this help and exit\n");
        return true;
    }
    return false;
}
} // namespace

int runConsole(int argc, char *argv[], ConsoleRunHook *hook)
{
    // Comes before the application object, which needs a display; these answers then work on a
    // bare terminal too.
    if (answeredOnTerminal(argc, argv)) return 0;
    HeapPolicy::apply();
    ApplicationGuard app(argc, argv);
    // The user's data folder (vote files where the program's folder cannot be written) is named by these.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-console"));
    loadKoreanTranslation(app);
    QFont font;
    // The second family stands in where the first is not installed. The size is in pixels, so it
    // does not follow the screen's point scaling.
    font.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    font.setPixelSize(13);
    QApplication::setFont(font);

    // The order of these three matters: the core is handed the boxes and the settings, and locals
    // are destroyed in reverse, so both are still there while the core is taken down.
    Settings settings;
    MessageBoxes boxes;
    ConsoleCore core(boxes, settings, kDiagnosticBuild);
    app.setReporter(&core.reporter);

    // mid(1) drops the program's own name. A wrong number of arguments ends the run below with
    // exit code 1, before any window is built; a failed conversion is kept in the result and told
    // once the window is up.
    const LaunchParams::Result launch = LaunchParams::read(app.arguments().mid(1), core.values.diagnostic);
    if (launch.status == LaunchParams::Status::WrongArgumentCount) {
        boxes.error(QStringLiteral("단독으로 프로그램 실행이 불가능 합니다!!"));
        return 1;
    }
    // Has to be set before the window is built, because build reads the role from it.
    core.values.launch = launch.params;

    const std::unique_ptr<ConferenceWindow> windowOwner = ConsoleWindow::build(core, boxes);
    ConferenceWindow &window = *windowOwner;
    window.opPhone->setText(settings.opPhone());

    if (hook) hook->windowBuilt(window, core);
    window.show();
    // A zero delay puts this off until the event loop runs, after show. With the window as context
    // it does not fire once the window is gone. The captured references are to locals of
    // runConsole, which stays inside exec for as long as the loop runs.
    QTimer::singleShot(0, &window, [&] {
        window.setWindowTitle(QString::fromLatin1(kConsoleCaption));
        // A launch parameter or a settings line that could not be read is told before
        // start-up begins, not under the boxes start-up may show; both make one box.
        if (launch.status == LaunchParams::Status::ConversionFailed)
            core.reporter.report(ConsoleError::conversion(launch.error));
        core.reportSettingsError();
        core.reporter.flush();
        StartupSequence startup = core.startup(settings.bridgeHost(), settings.bridgePort());
        const StartupSequence::Outcome outcome = startup.run();
        // Reconnection is armed only after start-up has reached Running; with any other outcome it
        // is left alone, while the hook is told either way.
        if (outcome == StartupSequence::Outcome::Running) core.reconnection.arm();
        if (hook) hook->startupFinished(outcome == StartupSequence::Outcome::Running);
    });
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
