// Windows: write a temporary file beside the target (CREATE_NEW), flush it, then move it over the
// target with MoveFileExW in one step. ReplaceFileW is not used: one of its failures
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) leaves the target deleted.
#include "AtomicFile.h"

#include <windows.h>

#include <algorithm>
#include <optional>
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

std::wstring TempNameFor(const std::filesystem::path& path) {
    static std::mt19937_64 rng{std::random_device{}()};
    return path.native() + std::wstring(kTempInfix) + std::to_wstring(::GetCurrentProcessId()) +
           L"-" + std::to_wstring(rng() % 1000000007);
}

// The process id recorded in a temporary file's name: "<file name>.tmp-<pid>-<number>".
std::optional<DWORD> TempOwner(std::wstring_view name, std::wstring_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    const auto digits = [](std::wstring_view s) {
        return !s.empty() && s.size() <= 10 && s.find_first_not_of(L"0123456789") == s.npos;
    };
    const std::size_t dash = name.find(L'-');
    if (dash == name.npos || !digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)))
        return std::nullopt;
    const unsigned long long pid = std::stoull(std::wstring(name.substr(0, dash)));
    if (pid == 0 || pid > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<DWORD>(pid);
}

bool ProcessGone(DWORD pid) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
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
        handle = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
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
    temp.Close();

    if (beforeReplace) beforeReplace();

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
    const std::wstring prefix = path.filename().native() + std::wstring(kTempInfix);
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder / (prefix + L"*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const auto owner = TempOwner(found.cFileName, prefix);
        if (!owner || *owner == ::GetCurrentProcessId() ||
            (found.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) ||
            !ProcessGone(*owner))
            continue;
        ::DeleteFileW((folder / found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

}  // namespace trevalo::platform
