// Start-up: the application object, the five windows in their order, the main window shown, the
// event loop until the main window closes.
#include <QByteArray>

#include "Application.h"
#include "platform/Shell.h"
#include "ui/WindowSet.h"
#include "ui/common/Handlers.h"

namespace {

// The windows place and move themselves, which a Wayland compositor does not allow: prefer its
// X11 compatibility server when there is one.
void PreferX11OnWayland() {
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

}  // namespace

int main(int argc, char** argv) {
    PreferX11OnWayland();
    trevalo::app::Application app(argc, argv);

    const auto shell = trevalo::platform::CreateSystemShell();
    shell->SetFailureHandler(
        [&app](const std::string& message) { app.ShowError(QString::fromStdString(message)); });

    trevalo::ui::WindowSet windows(*shell);
    trevalo::ui::RunHandler([&windows] { windows.ShowMainWindow(); });
    return app.exec();
}
