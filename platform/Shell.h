// What the launcher needs from the operating system beyond Qt: opening a target with the
// desktop's associated application, and whether the computer is connected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace trevalo::platform {

// A native window handle (HWND on Windows, X11 window id elsewhere); 0 for none.
using NativeWindowId = std::uintptr_t;

// The quick-launch buttons' targets; each OS maps them to its own places.
enum class FixedTarget {
    WorkingDirectory,  // "Текущий каталог"
    TextEditor,        // "Запустить Блокнот"
    SystemRoot,        // "Системный диск"
    Documents,         // "Папка Документы"
    WebBrowser,        // "Internet Explorer"
};

class Shell {
public:
    virtual ~Shell() = default;

    // Opens `target`, given as the stored bytes (Windows-1251), with its associated application.
    // The target is never interpreted by a command shell.
    virtual void ShellOpen(NativeWindowId owner, std::string_view target) = 0;
    virtual void OpenFixed(NativeWindowId owner, FixedTarget target) = 0;

    // Answered synchronously on each call.
    virtual bool IsConnected() = 0;

    // Where failures that the OS does not show itself are reported (UTF-8 text); they may
    // arrive after ShellOpen returned.
    void SetFailureHandler(std::function<void(const std::string&)> handler) {
        failureHandler_ = std::move(handler);
    }

protected:
    void ReportFailure(const std::string& message) const {
        if (failureHandler_) failureHandler_(message);
    }

private:
    std::function<void(const std::string&)> failureHandler_;
};

// The implementation for the OS this build targets.
std::unique_ptr<Shell> CreateSystemShell();

}  // namespace trevalo::platform
