// Windows: write a temporary file beside the target (CREATE_NEW), flush it, then move it over the
// target with MoveFileExW in one step. ReplaceFileW is not used: one of its failures
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) leaves the target deleted.
#include "AtomicFile.h"

#include <windows.h>

#include <algorithm>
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

std::wstring TempNameFor(const std::filesystem::path& path) {
    static std::mt19937_64 rng{std::random_device{}()};
    return path.native() + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(rng() % 1000000007);
}

}  // namespace

FileIdentity ReplaceFileAtomically(const std::filesystem::path& path, const Content& content,
                                   const std::function<void()>& beforeReplace) {
    // Fail before writing anything when the target is a directory; Windows reports "access denied"
    // for creating a file over one.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        ThrowError(ERROR_ACCESS_DENIED);

    std::wstring tempPath;
    HANDLE handle = INVALID_HANDLE_VALUE;
    do {
        tempPath = TempNameFor(path);
        handle = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    } while (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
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

}  // namespace trevalo::platform
