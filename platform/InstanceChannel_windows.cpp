// Windows: a message-only window named after the user and the list's folder, on the thread that
// runs the event loop (Qt dispatches every message of its thread). A later start finds it by that
// name, lets the running instance take the foreground (AllowSetForegroundWindow: only the program
// the user just started may give that away) and sends the request as WM_COPYDATA. Message-only
// windows are seen only from the same desktop session, so other users' starts never find it; a
// crashed instance's window goes with its process, so no name is left behind.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "InstanceChannel.h"

namespace trevalo::platform {
namespace {

constexpr wchar_t kClass[] = L"TrevaloShowChannel";
constexpr ULONG_PTR kShowRequest = 0x54525653;  // marks our WM_COPYDATA among others

std::uint64_t Hash(std::wstring_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const wchar_t c : text) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::wstring WindowName(const std::filesystem::path& folder) {
    wchar_t user[256] = L"";
    DWORD size = 256;
    if (!GetUserNameW(user, &size)) user[0] = L'\0';
    wchar_t name[300];
    std::swprintf(name, 300, L"trevalo-show-%ls-%016llx", user,
                  static_cast<unsigned long long>(Hash(folder.native())));
    return name;
}

std::string Request(const std::filesystem::path& folder, const std::string& token) {
    const auto utf8 = folder.u8string();
    return "show\n" + std::string(utf8.begin(), utf8.end()) + "\n" + token + "\n\n";
}

class WindowsListener;

LRESULT CALLBACK ChannelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class WindowsListener final : public InstanceListener {
public:
    WindowsListener(const std::filesystem::path& folder, ShowHandler onShow)
        : expected_(Request(folder, {})), onShow_(std::move(onShow)) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ChannelProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        RegisterClassW(&windowClass);  // fails harmlessly when registered before
        window_ = CreateWindowExW(0, kClass, WindowName(folder).c_str(), 0, 0, 0, 0, 0,
                                  HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
        if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~WindowsListener() override {
        if (window_) DestroyWindow(window_);
    }
    bool Listening() const { return window_ != nullptr; }

    // The request as Request() makes it, with a token line of any content.
    bool Take(std::string_view request) {
        const std::string_view head = std::string_view(expected_).substr(0, expected_.size() - 2);
        if (!request.starts_with(head) || !request.ends_with("\n\n")) return false;
        std::string_view token = request.substr(head.size());
        token = token.substr(0, token.find('\n'));
        onShow_(std::string(token));
        return true;
    }

private:
    std::string expected_;  // the request with an empty token
    ShowHandler onShow_;
    HWND window_ = nullptr;
};

LRESULT CALLBACK ChannelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* listener =
            reinterpret_cast<WindowsListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (listener && data && data->dwData == kShowRequest && data->lpData)
            return listener->Take(
                       std::string_view(static_cast<const char*>(data->lpData), data->cbData))
                       ? TRUE
                       : FALSE;
        return FALSE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Running(const std::filesystem::path& folder) {
    return FindWindowExW(HWND_MESSAGE, nullptr, kClass, WindowName(folder).c_str());
}

}  // namespace

std::filesystem::path ChannelPath(const std::filesystem::path&) {
    return {};
}

std::unique_ptr<InstanceListener> ListenForShow(const std::filesystem::path& folder,
                                                ShowHandler onShow) {
    if (Running(folder)) return nullptr;
    auto listener = std::make_unique<WindowsListener>(folder, std::move(onShow));
    return listener->Listening() ? std::move(listener) : nullptr;
}

ShowAnswer AskToShow(const std::filesystem::path& folder, const std::string& activationToken,
                     std::chrono::milliseconds timeout) {
    const HWND running = Running(folder);
    if (!running) return ShowAnswer::NoneRunning;
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    // This start came from the user; the foreground is the user's to give on.
    if (process) AllowSetForegroundWindow(process);
    const std::string token =
        activationToken.find('\n') == std::string::npos ? activationToken : std::string();
    std::string request = Request(folder, token);
    COPYDATASTRUCT data{kShowRequest, static_cast<DWORD>(request.size()), request.data()};
    DWORD_PTR answer = FALSE;
    const LRESULT sent =
        SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG, static_cast<UINT>(timeout.count()), &answer);
    return sent && answer == TRUE ? ShowAnswer::Shown : ShowAnswer::NoneRunning;
}

}  // namespace trevalo::platform
