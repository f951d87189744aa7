// Linux: X11 when there is an X server, else Wayland when Qt has its plugin for it; on X11 a
// compositing manager announces itself by owning the selection _NET_WM_CM_S<screen>.
#include "WindowSystem.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <string>

namespace trevalo::platform {
namespace {

bool choseForItself = false;

}  // namespace

WindowSystemChoice ChooseWindowSystem() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return WindowSystemChoice::Ready;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (x11) {
        if (wayland) {
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
            choseForItself = true;
        }
        return WindowSystemChoice::Ready;
    }
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    if (wayland && !platforms.entryList({QStringLiteral("libqwayland-*.so")}).isEmpty())
        return WindowSystemChoice::Ready;
    return WindowSystemChoice::NoWindowSystem;
}

bool ChoseWindowSystemForItself() {
    return choseForItself && qgetenv("QT_QPA_PLATFORM") == QByteArrayLiteral("xcb");
}

bool DesktopComposites() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QStringLiteral("wayland"))) return true;
    if (platform != QStringLiteral("xcb")) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // The screen the windows go to: the display name's, as Qt chooses it.
    int screen = 0;
    std::unique_ptr<char, decltype(&std::free)> host(nullptr, &std::free);
    char* hostName = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &hostName, &display, &screen) == 0) screen = 0;
    host.reset(hostName);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace trevalo::platform
