// Windows: write a temporary file beside the target (CREATE_NEW), flush it, then move it over the
// target with MoveFileExW in one step. ReplaceFileW is not used: one of its failures
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) leaves the target deleted.
#include "AtomicFile.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <string>
#include <system_error>

#include "WindowsFiles.h"

namespace trevalo::platform {
namespace {

[[noreturn]] void ThrowError(DWORD code) {
    ThrowWindowsError(code);
}
[[noreturn]] void ThrowLastError() {
    ThrowLastWindowsError();
}

// Closes and deletes the temporary file unless it was moved into place.
class TempFile final {
public:
    TempFile(std::wstring path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        if (!committed_) ::DeleteFileW(path_.c_str());
    }
    const std::wstring& path() const { return path_; }
    HANDLE handle() const { return handle_; }
    void Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(handle)) ThrowLastError();
    }
    void Commit() { committed_ = true; }

private:
    std::wstring path_;
    HANDLE handle_;
    bool committed_ = false;
};

constexpr std::wstring_view kTempInfix = L".tmp-";

// This computer's name as temporary file names carry it: letters, digits and '-' only.
std::wstring HostLabel() {
    wchar_t host[256] = {};
    DWORD size = 255;
    std::wstring label;
    if (::GetComputerNameExW(ComputerNamePhysicalDnsHostname, host, &size)) {
        for (const wchar_t* c = host; *c && *c != L'.' && label.size() < 32; ++c) {
            if ((*c >= L'a' && *c <= L'z') || (*c >= L'0' && *c <= L'9') || *c == L'-')
                label += *c;
            else if (*c >= L'A' && *c <= L'Z')
                label += static_cast<wchar_t>(*c - L'A' + L'a');
        }
    }
    return label.empty() ? L"host" : label;
}

// "<file name>.tmp-<host>.<pid>.<16 hex digits>", as on other systems: the computer and process
// that write it, for a person who finds one. The open handle, not the name, tells whether its
// save still runs.
std::wstring TempNameFor(const std::filesystem::path& path) {
    static std::mt19937_64 rng{std::random_device{}()};
    wchar_t random[17];
    ::swprintf(random, 17, L"%016llx", static_cast<unsigned long long>(rng()));
    return path.native() + std::wstring(kTempInfix) + HostLabel() + L"." +
           std::to_wstring(::GetCurrentProcessId()) + L"." + random;
}

// Whether `name` is exactly of the form TempNameFor gives beside `file` on this computer.
bool IsOwnTemporaryName(std::wstring_view name, const std::wstring& file) {
    const std::wstring prefix = file + std::wstring(kTempInfix) + HostLabel() + L".";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const std::size_t dot = name.find(L'.');
    if (dot == name.npos) return false;
    const std::wstring_view pid = name.substr(0, dot);
    const std::wstring_view random = name.substr(dot + 1);
    return !pid.empty() && pid.size() <= 10 && pid[0] != L'0' &&
           pid.find_first_not_of(L"0123456789") == pid.npos && random.size() == 16 &&
           random.find_first_not_of(L"0123456789abcdef") == random.npos;
}

}  // namespace

FileIdentity ReplaceFileAtomically(const std::filesystem::path& path, const Content& content,
                                   const std::function<void()>& beforeReplace) {
    // Fail before writing anything when the target is a directory; Windows reports "access denied"
    // for creating a file over one.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        ThrowError(ERROR_ACCESS_DENIED);
    // The move would fail on a read-only file too, but only after writing the whole new one.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ThrowError(ERROR_ACCESS_DENIED);

    RemoveLeftoverTemporaries(path);

    std::wstring tempPath;
    HANDLE handle = INVALID_HANDLE_VALUE;
    do {
        tempPath = TempNameFor(path);
        // Others may read it (a last look), none may delete it while it is open.
        handle = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    } while (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT) ThrowError(error);
        const auto folder =
            path.parent_path().empty() ? std::filesystem::path(L".") : path.parent_path();
        throw FolderRefusedError(std::error_code(static_cast<int>(error), WindowsCategory()),
                                 folder);
    }
    TempFile temp(std::move(tempPath), handle);

    content([&temp](std::string_view piece) {
        const char* p = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(temp.handle(), p, chunk, &written, nullptr)) ThrowLastError();
            p += written;
            left -= written;
        }
    });
    if (!::FlushFileBuffers(temp.handle())) ThrowLastError();
    const FileIdentity written = IdentityOfHandle(temp.handle());

    if (beforeReplace) beforeReplace();
    // Held open until here, so that no cleanup can take the file while the save runs.
    temp.Close();

    // Virus scanners, indexers and sync clients open files for a moment; a target they hold is
    // tried again for about half a second before the save fails.
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temp.path().c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD error = ::GetLastError();
        if (attempt == 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            ThrowError(error);
        ::Sleep(50);
    }
    temp.Commit();
    return written;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& path) {
    const auto folder =
        path.parent_path().empty() ? std::filesystem::path(L".") : path.parent_path();
    const std::wstring file = path.filename().native();
    WIN32_FIND_DATAW found;
    const HANDLE search =
        ::FindFirstFileW((folder / (file + std::wstring(kTempInfix) + L"*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!IsOwnTemporaryName(found.cFileName, file) ||
            (found.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)))
            continue;
        // A save holds its file open, never sharing deletion, until it takes the list's name: the
        // file opens here without sharing only when no process on any computer has it open.
        const HANDLE leftover =
            ::CreateFileW((folder / found.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (leftover != INVALID_HANDLE_VALUE) ::CloseHandle(leftover);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

}  // namespace trevalo::platform
