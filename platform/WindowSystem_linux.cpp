// Linux: X11 when there is an X server, else Wayland when Qt has its plugin for it.
#include "WindowSystem.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

namespace trevalo::platform {

WindowSystemChoice ChooseWindowSystem() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return WindowSystemChoice::Ready;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (x11) {
        if (wayland) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
        return WindowSystemChoice::Ready;
    }
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    if (wayland && !platforms.entryList({QStringLiteral("libqwayland-*.so")}).isEmpty())
        return WindowSystemChoice::Ready;
    return WindowSystemChoice::NoWindowSystem;
}

}  // namespace trevalo::platform
