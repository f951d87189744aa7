// The shell on Windows: targets and the quick-launch texts go to ShellExecuteA unchanged, and the
// connection state is WinINet's.
#include <windows.h>
// after windows.h, which they rely on
#include <shellapi.h>
#include <wininet.h>

#include <string>

#include "Shell.h"

namespace trevalo::platform {
namespace {

// Relative texts resolve against the working directory and its drive.
const char* FixedTargetText(FixedTarget target) {
    switch (target) {
        case FixedTarget::WorkingDirectory:
            return ".\\";
        case FixedTarget::TextEditor:
            return "notepad.exe";
        case FixedTarget::SystemRoot:
            return "\\";
        case FixedTarget::Documents:
            return "\\Documents and Settings\\All Users\\Documents";
        case FixedTarget::WebBrowser:
            return "IEXPLORE.EXE";
    }
    return "";
}

class WindowsShell final : public Shell {
public:
    // The shell shows its own message when it cannot open the text; the result is not needed.
    void ShellOpen(NativeWindowId owner, std::string_view target) override {
        if (target.empty()) return;
        const std::string text(target);
        ::ShellExecuteA(reinterpret_cast<HWND>(owner), nullptr, text.c_str(), nullptr, nullptr,
                        SW_SHOW);
    }

    void OpenFixed(NativeWindowId owner, FixedTarget target) override {
        ShellOpen(owner, FixedTargetText(target));
    }

    bool IsConnected() override {
        DWORD flags = 7;  // filled in by the call, not read
        return ::InternetGetConnectedState(&flags, 0) != FALSE;
    }
};

}  // namespace

std::unique_ptr<Shell> CreateSystemShell() {
    return std::make_unique<WindowsShell>();
}

}  // namespace trevalo::platform
