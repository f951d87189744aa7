// Start-up: the application object in the user's language, the five windows in their order, the
// main window shown, the event loop until the main window closes.
#include <QLocale>
#include <cstdio>

#include "Application.h"
#include "Translation.h"
#include "platform/Shell.h"
#include "platform/WindowSystem.h"
#include "ui/WindowSet.h"
#include "ui/common/Handlers.h"

int main(int argc, char** argv) {
    if (trevalo::platform::ChooseWindowSystem() ==
        trevalo::platform::WindowSystemChoice::NoWindowSystem) {
        // No window exists yet to say it in.
        std::fputs(
            "trevalo: cannot show a window: there is no X server (DISPLAY is not set) and no "
            "Wayland session with Qt's Wayland platform plugin (Debian package qt6-wayland).\n",
            stderr);
        return 1;
    }
    trevalo::app::Application app(argc, argv);
    trevalo::app::InstallTranslation(app, QLocale::system().uiLanguages());

    const auto shell = trevalo::platform::CreateSystemShell();
    app.ReportFailuresOf(*shell);

    trevalo::ui::WindowSet windows(*shell);
    trevalo::ui::RunHandler([&windows] { windows.ShowMainWindow(); });
    return app.exec();
}
