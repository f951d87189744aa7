// Pieces of the Linux shell that read the desktop's and the kernel's plain-text conventions:
// route tables, desktop entries, and how a target is handed to the opener.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace trevalo::platform::desktop {

// Interfaces that carry a default route in the kernel's tables, given as the text of
// /proc/net/route and /proc/net/ipv6_route. Routes that are down, rejecting, or on the loopback
// interface do not count. Each interface is named once, in order of appearance.
std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Table,
                                                std::string_view ipv6Table);

// The argument that hands `target` to the opener as a name: a target that would read as an
// option ("-h") becomes the relative path "./-h".
QString OpenerArgument(const QString& target);

// What a desktop entry asks to run, from the text of its .desktop file.
struct DesktopCommand {
    QStringList argv;       // program first; empty when the entry has no usable Exec
    bool terminal = false;  // Terminal=true: the program wants a terminal window
};
DesktopCommand ParseDesktopEntry(const QString& text);

// The words of an Exec value (escapes of the .desktop string type already undone) with quoting
// undone and field codes (%f, %U, %i, ...) removed; empty when the quoting is malformed.
QStringList SplitExec(const QString& exec);

}  // namespace trevalo::platform::desktop
