// The shell on Windows: targets go to ShellExecuteExW as the list shows them (Windows-1251
// decoded), so they open whatever code page the system has; the quick-launch buttons open the
// places Windows 10 and 11 have; what the shell refuses is reported with Windows' reason. The
// connection state is WinINet's.
#include <windows.h>
// after windows.h, which they rely on
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wininet.h>

#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "Cp1251.h"
#include "Shell.h"
#include "WindowsFiles.h"

namespace trevalo::platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");

// No program can be handed a longer text: it goes into a command line of at most 32767
// characters.
constexpr std::size_t kLongestTarget = 32766;
// Messages show a very long target's start and end only.
constexpr std::size_t kShownTargetLength = 200;

std::wstring Wide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string Shown(std::wstring_view target) {
    if (target.size() <= kShownTargetLength) return Utf8(target);
    return Utf8(target.substr(0, kShownTargetLength - 50)) + "\u2026" +
           Utf8(target.substr(target.size() - 49));
}

std::wstring CurrentFolder() {
    std::wstring folder(::GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

// "C:\" for a folder on drive C, "\\server\share\" for one on a share.
std::wstring RootOf(const std::wstring& folder) {
    std::wstring root(folder.size() + 2, L'\0');
    if (!::GetVolumePathNameW(folder.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return L"\\";  // the shell resolves it against the working folder's drive
    root.resize(std::wcslen(root.c_str()));
    return root;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::wstring> KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::optional<std::wstring> folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// The folder shared by all users' documents (C:\Users\Public\Documents); where an administrator
// has removed it, the user's own Documents.
std::wstring DocumentsFolder() {
    const auto shared = KnownFolder(FOLDERID_PublicDocuments);
    if (shared && IsFolder(*shared)) return *shared;
    if (const auto own = KnownFolder(FOLDERID_Documents); own && IsFolder(*own)) return *own;
    return shared.value_or(L"");
}

// Named with its folder: a bare "notepad.exe" is looked for in the working folder first.
std::wstring NotepadProgram() {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size())));
    return folder + L"\\notepad.exe";
}

// The program that opens web addresses, as the user chose it in Windows' default apps.
std::optional<std::wstring> DefaultBrowser() {
    std::wstring program(32768, L'\0');
    DWORD size = static_cast<DWORD>(program.size());
    if (FAILED(::AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_EXECUTABLE, L"http", L"open",
                                   program.data(), &size)))
        return std::nullopt;
    program.resize(std::wcslen(program.c_str()));
    if (program.empty()) return std::nullopt;
    return program;
}

// A failure that the shell gave no reason for.
constexpr DWORD kNoReason = ~DWORD{0};

// Windows' own text for `error`, without its final full stop.
std::string Reason(DWORD error) {
    std::string text = WindowsCategory().message(static_cast<int>(error));
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

// Without SEE_MASK_FLAG_NO_UI the shell would show a box of its own; the program's error box
// says why instead. The verb is the default one, as a double click in Explorer uses. The shell
// extensions that open some targets need COM, which Qt's Windows platform has set up on the GUI
// thread.
DWORD Execute(NativeWindowId owner, const std::wstring& file) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = reinterpret_cast<HWND>(owner);
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&info)) return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    // Wine says "no association" only in the old-style result.
    if (reinterpret_cast<INT_PTR>(info.hInstApp) == SE_ERR_NOASSOC) return ERROR_NO_ASSOCIATION;
    return error == ERROR_SUCCESS ? kNoReason : error;
}

bool MeansMissing(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return true;
        default:
            return false;
    }
}

class WindowsShell final : public Shell {
public:
    void ShellOpen(NativeWindowId owner, std::string_view target) override {
        if (target.empty()) return;
        Open(owner, Wide(DecodeCp1251(target)));
    }

    void OpenFixed(NativeWindowId owner, FixedTarget target) override {
        switch (target) {
            case FixedTarget::WorkingDirectory:
                Open(owner, CurrentFolder());
                return;
            case FixedTarget::SystemRoot:
                Open(owner, RootOf(CurrentFolder()));
                return;
            case FixedTarget::Documents:
                Open(owner, DocumentsFolder());
                return;
            case FixedTarget::TextEditor:
                Start(owner, target, NotepadProgram());
                return;
            case FixedTarget::WebBrowser:
                if (const auto browser = DefaultBrowser())
                    Start(owner, target, *browser);
                else
                    ReportFailure({ShellFailure::Kind::NoDefaultProgram, {}, target, {}});
                return;
        }
    }

    bool IsConnected() override {
        DWORD flags = 7;  // filled in by the call, not read
        return ::InternetGetConnectedState(&flags, 0) != FALSE;
    }

private:
    void Open(NativeWindowId owner, const std::wstring& target) {
        using Kind = ShellFailure::Kind;
        if (target.size() > kLongestTarget) {
            ReportFailure({Kind::TooLong, Shown(target), {}, {}});
            return;
        }
        const DWORD error = Execute(owner, target);
        if (error == ERROR_SUCCESS || error == ERROR_CANCELLED) return;  // cancelled by the user
        if (MeansMissing(error))
            ReportFailure({Kind::NoSuchFile, Shown(target), {}, {}});
        else if (error == ERROR_NO_ASSOCIATION)
            ReportFailure({Kind::NoHandler, Shown(target), {}, {}});
        else if (error == ERROR_FILENAME_EXCED_RANGE)
            ReportFailure({Kind::TooLong, Shown(target), {}, {}});
        else if (error == kNoReason)
            ReportFailure({Kind::OpenFailed, Shown(target), {}, {}});
        else
            ReportFailure({Kind::OpenRefused, Shown(target), {}, Reason(error)});
    }

    // A quick-launch program, started without parameters.
    void Start(NativeWindowId owner, FixedTarget fixed, const std::wstring& program) {
        using Kind = ShellFailure::Kind;
        const DWORD error = Execute(owner, program);
        if (error == ERROR_SUCCESS || error == ERROR_CANCELLED) return;
        if (MeansMissing(error))
            ReportFailure({Kind::ProgramMissing, {}, fixed, Utf8(program)});
        else if (error == kNoReason)
            ReportFailure({Kind::StartFailed, {}, fixed, {}});
        else
            ReportFailure({Kind::StartRefused, {}, fixed, Reason(error)});
    }
};

}  // namespace

std::unique_ptr<Shell> CreateSystemShell() {
    return std::make_unique<WindowsShell>();
}

}  // namespace trevalo::platform
