// Linux: X11 when there is an X server, else Wayland when Qt has its plugin for it; on X11 a
// compositing manager announces itself by owning the selection _NET_WM_CM_S<screen>.
#include "WindowSystem.h"

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace trevalo::platform {
namespace {

QByteArray choice;  // what ChooseWindowSystem put in QT_QPA_PLATFORM

void Choose(const QByteArray& platform) {
    qputenv("QT_QPA_PLATFORM", platform);
    choice = platform;
}

// Qt's xcb plugin aborts the program when it cannot connect; asked first, the program can say
// what is wrong itself.
bool XServerAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// A Wayland session to connect to, where Qt looks for it, and Qt's plugin for it: without
// either, Qt's plugin aborts the program.
bool WaylandUsable() {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString socket =
        QDir::isAbsolutePath(name) ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + name;
    struct stat st {};
    if (name.isEmpty() || ::stat(QFile::encodeName(socket).constData(), &st) != 0 ||
        !S_ISSOCK(st.st_mode))
        return false;
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-*.so")}).isEmpty();
}

}  // namespace

WindowSystemChoice ChooseWindowSystem() {
    choice.clear();
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return WindowSystemChoice::Ready;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (x11 && XServerAnswers()) {
        if (wayland) Choose(QByteArrayLiteral("xcb"));
        return WindowSystemChoice::Ready;
    }
    if (WaylandUsable()) {
        // Qt would try the X server of DISPLAY first, and abort.
        if (x11) Choose(QByteArrayLiteral("wayland"));
        return WindowSystemChoice::Ready;
    }
    return x11 ? WindowSystemChoice::NoXServer : WindowSystemChoice::NoWindowSystem;
}

bool ChoseWindowSystemForItself() {
    return !choice.isEmpty() && qgetenv("QT_QPA_PLATFORM") == choice;
}

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void ActivateForUser(std::uintptr_t window) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry) return;
    const xcb_window_t root = geometry->root;

    // A window manager that follows the EWMH names its check window on the root.
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> manager(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (manager && xcb_get_property_value_length(manager.get()) > 0) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = id;
        request.type = Atom(connection, "_NET_ACTIVE_WINDOW");
        request.data.data32[0] = 2;  // from a pager: the user asked for it
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
}

bool DesktopComposites() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QStringLiteral("wayland"))) return true;
    if (platform != QStringLiteral("xcb")) return false;
    // The connection belongs to Qt: it is borrowed for the two queries below and must not be
    // disconnected here.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // The screen the windows go to: the display name's, as Qt chooses it.
    int screen = 0;
    std::unique_ptr<char, decltype(&std::free)> host(nullptr, &std::free);
    char* hostName = nullptr;
    int display = 0;
    // A null name makes xcb read DISPLAY: ":0.1" gives screen 1, hence _NET_WM_CM_S1. Zero means
    // the name could not be parsed, and screen 0 is assumed.
    if (xcb_parse_display(nullptr, &hostName, &display, &screen) == 0) screen = 0;
    // xcb allocates the host name with malloc, so the caller has to free it.
    host.reset(hostName);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The 1 is only_if_exists: the server looks the atom up without creating it, so XCB_ATOM_NONE
    // means no client has ever used the name.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    // An atom outlives the manager that introduced it, so only a current owner proves that one is
    // running.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace trevalo::platform
