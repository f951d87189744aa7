// Pieces of the Linux shell that read the desktop's and the kernel's plain-text conventions:
// route tables, desktop entries, and how a target is handed to the opener.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trevalo::platform::desktop {

// Interfaces that carry a default route in the kernel's tables, given as the text of
// /proc/net/route and /proc/net/ipv6_route. Routes that are down, rejecting, or on the loopback
// interface do not count. Each interface is named once, in order of appearance.
std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Table,
                                                std::string_view ipv6Table);

// What NetworkManager's overall state (its "State" property) says of the connection: connected
// with global access, not connected (none, going down, or only the local network or site), or
// nothing to go by (unknown, asleep, still connecting, or a state it did not have when written).
std::optional<bool> ConnectedByNetworkManagerState(unsigned state);

// The argument that hands `target` to the opener as a name: a target that would read as an
// option ("-h") becomes the relative path "./-h".
QString OpenerArgument(const QString& target);

// What a desktop entry asks to run, from the text of its .desktop file (as the freedesktop.org
// Desktop Entry standard reads it), with no file to open.
struct DesktopCommand {
    QStringList argv;          // program first; empty when the entry has no usable Exec
    bool terminal = false;     // Terminal=true: the program wants a terminal window
    bool hidden = false;       // Hidden=true: the entry counts as deleted
    QString tryExec;           // TryExec: a program that must be installed for the entry to run
    QString workingDirectory;  // Path: the folder the program starts in; empty: not given
    QString unknownFieldCode;  // the first unknown field code of Exec ("%z"); then argv is empty
};
// `location` is the entry's file (for %k); `locale` is the messages locale, as in LC_MESSAGES
// ("ru_RU.UTF-8"), that chooses the translated Name for %c.
DesktopCommand ParseDesktopEntry(const QString& text, const QString& location = {},
                                 const QString& locale = {});

// What the field codes of an Exec line stand for when no file is opened.
struct ExecFields {
    QString icon;      // %i: "--icon" and this, when not empty
    QString name;      // %c: the translated Name
    QString location;  // %k: the entry's file
};

// The arguments of an Exec value (escapes of the .desktop string type already undone): quoting
// undone, the file codes (%f %F %u %U) and the deprecated ones removed, the others expanded.
// Empty when the quoting is malformed or a field code unknown (%z): such a line is invalid.
// `unknownCode`, when given, receives the first unknown field code.
QStringList ExpandExec(const QString& exec, const ExecFields& fields = {},
                       QString* unknownCode = nullptr);

// A desktop entry's file read as the list file is: the open never waits (a named pipe, a
// device), and only a regular file of at most kLongestDesktopEntry bytes is read.
inline constexpr std::uint64_t kLongestDesktopEntry = 512 * 1024;
struct DesktopEntryFile {
    enum class Problem { None, NotARegularFile, TooLarge, Unreadable };
    Problem problem = Problem::None;
    QString text;  // UTF-8 decoded
};
DesktopEntryFile ReadDesktopEntryFile(const QString& path);

}  // namespace trevalo::platform::desktop
