// Start-up: the options answered, the application object in the user's language, the five
// windows in their order, the main window shown, the event loop until the main window closes.
#include <QLocale>
#include <cstdio>

#include "Application.h"
#include "CommandLine.h"
#include "ShowChannel.h"
#include "Translation.h"
#include "platform/Shell.h"
#include "platform/WindowSystem.h"
#include "ui/WindowSet.h"
#include "ui/common/FirstPaintWait.h"
#include "ui/common/Handlers.h"
#include "ui/main/MainWindow.h"

namespace {

void Describe(QCoreApplication& application) {
    QCoreApplication::setApplicationVersion(QStringLiteral(TREVALO_VERSION));
    trevalo::app::InstallTranslation(application, QLocale::system().uiLanguages());
}

}  // namespace

int main(int argc, char** argv) {
    // Answered without a window system; started from the menu, the program gets no arguments.
    trevalo::app::StartRequest start;
    if (argc > 1) {
        QCoreApplication options(argc, argv);
        Describe(options);
        if (const auto status = trevalo::app::AnswerCommandLine(options.arguments(), start))
            return *status;
    }
    if (const auto choice = trevalo::platform::ChooseWindowSystem();
        choice != trevalo::platform::WindowSystemChoice::Ready) {
        // No window exists yet to say it in.
        QCoreApplication core(argc, argv);
        Describe(core);
        const QString message =
            choice == trevalo::platform::WindowSystemChoice::NoXServer
                ? QCoreApplication::translate(
                      "main",
                      "trevalo: cannot show a window: no X server answers on display \"%1\" "
                      "(DISPLAY), or it does not let this program in. Start the program in your "
                      "desktop session, or set DISPLAY to a display that has an X server.\n")
                      .arg(qEnvironmentVariable("DISPLAY"))
                : QCoreApplication::translate(
                      "main",
                      "trevalo: cannot show a window: there is no X server (DISPLAY is "
                      "not set) and no Wayland session with Qt's Wayland platform plugin "
                      "(Debian package qt6-wayland).\n");
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return 1;
    }
    trevalo::app::Application app(argc, argv);
    Describe(app);

    const auto shell = trevalo::platform::CreateSystemShell();
    app.ReportFailuresOf(*shell);

    trevalo::ui::WindowSet windows(*shell);
    // Later starts with --show reach this one once its window is on screen.
    trevalo::app::ShowChannel channel(windows);
    // The first frame does not show the icon; task bars take it when it comes, a moment later.
    trevalo::ui::FirstPaintWait icon(windows.Main(), [&app, &channel] {
        app.SetProgramIcon();
        channel.Listen();
    });
    icon.Start();
    trevalo::ui::RunHandler([&windows, &start] {
        windows.ShowMainWindow();
        if (start.show) windows.Summon();
    });
    return app.exec();
}
