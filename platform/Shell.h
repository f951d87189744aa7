// What the launcher needs from the operating system beyond Qt: opening a target with the
// desktop's associated application, and whether the computer is connected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QObject;

namespace trevalo::platform {

// A native window handle (HWND on Windows, X11 window id elsewhere); 0 for none.
using NativeWindowId = std::uintptr_t;

// The quick-launch buttons' targets; each OS maps them to its own places.
enum class FixedTarget {
    WorkingDirectory,
    TextEditor,
    SystemRoot,
    Documents,
    WebBrowser,
};

// A target the shell could not open or a program it could not start, reported as what happened
// with its particulars; the windows word it for the user.
struct ShellFailure {
    enum class Kind {
        // Opening `target` with the desktop's handler.
        OpenFailed,     // no reason known
        TooLong,        // longer than a program may be handed
        OpenerMissing,  // the opener program itself is not installed
        NoSuchFile,     // neither an address nor an existing file or folder
        NoHandler,      // no program can open this kind of target
        NoHomeFolder,   // `target` is in the home folder, and no home folder is set (HOME)
        FolderGone,     // `target` is the working folder, which was deleted
        // Starting a program: `target`, or the quick-launch program `fixed`.
        StartFailed,          // no reason known
        NoDefaultProgram,     // no default chosen for `fixed`
        EntryNotFound,        // no desktop entry with the id `detail`
        EntryHidden,          // the entry `detail` is deleted (Hidden=true)
        EntryWithoutCommand,  // the entry `detail` has no command
        ProgramMissing,       // the entry's program `detail` is not installed
        FolderMissing,        // the entry's working folder `detail` does not exist
        ProgramWontStart,     // the program `detail` could not be started
        EntryUnreadable,      // the entry `detail` is not a regular file or cannot be read
        EntryTooLarge,        // the entry `detail` is far larger than any desktop entry
        UnknownFieldCode,     // the entry's command holds the unknown field code `detail`
        CommandTooLong,       // the command line of `detail` is longer than the system allows
        LauncherFailed,       // the desktop's launcher refused the entry, saying `detail`
        // The system refused with its own reason, `detail` (UTF-8, no final full stop).
        OpenRefused,   // opening `target`
        StartRefused,  // starting the quick-launch program `fixed`
    };

    Kind kind = Kind::OpenFailed;
    // The target as messages show it (UTF-8, a very long one shortened around "…"); empty when
    // the failure is of the quick-launch program `fixed`.
    std::string target;
    std::optional<FixedTarget> fixed;
    std::string detail;  // UTF-8

    bool operator==(const ShellFailure&) const = default;
};

class Shell {
public:
    virtual ~Shell() = default;

    // Opens `target`, given as the stored bytes (Windows-1251), with its associated application.
    // The target is never interpreted by a command shell; it reaches the system as the list
    // shows it, whatever the system's own code page.
    virtual void ShellOpen(NativeWindowId owner, std::string_view target) = 0;
    virtual void OpenFixed(NativeWindowId owner, FixedTarget target) = 0;

    // Whether the computer is connected, answered synchronously on each call.
    virtual bool IsConnected() = 0;
    // The same answer handed to `answer`, once: before this returns, or from the event loop where
    // the check would wait (a D-Bus call), and then not when `context` was destroyed first.
    virtual void CheckConnection(QObject& context, std::function<void(bool)> answer) {
        (void)context;
        answer(IsConnected());
    }

    // Where failures that the OS does not show itself are reported; they may arrive after
    // ShellOpen returned.
    using FailureHandler = std::function<void(const ShellFailure&)>;
    void SetFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

protected:
    void ReportFailure(const ShellFailure& failure) const {
        if (failureHandler_) failureHandler_(failure);
    }

private:
    FailureHandler failureHandler_;
};

// The implementation for the OS this build targets.
std::unique_ptr<Shell> CreateSystemShell();

}  // namespace trevalo::platform
