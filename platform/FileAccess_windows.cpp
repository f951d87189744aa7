// Windows: the name's attributes are looked at before it is opened (a device is never opened), and
// the open handle's type must be a disk file: a reparse point may lead to a pipe or a device.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "FileAccess.h"
#include "FileKind.h"
#include "WindowsFiles.h"

namespace trevalo::platform {
namespace {

// Opens, identifies and creates regular files through Win32 handles. The name's attributes reject
// directories and devices early; where they cannot be read, the open itself may still decide the
// outcome. A local Handle owns what CreateFileW returns, so a throw on the way out closes it.
// InputFile takes the handle over as the constructor's last step and keeps it until destruction,
// so reads stay on one open file whatever happens to its name.
[[noreturn]] void ThrowIsADirectory() {
    throw std::system_error(EISDIR, std::generic_category());
}

// Needs a handle that is already open, since the name alone may not show where a reparse point
// leads.
void RequireDiskFile(HANDLE handle) {
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK:
            return;
        case FILE_TYPE_PIPE:
            throw NotARegularFile(FileKind::NamedPipe);
        case FILE_TYPE_CHAR:
            throw NotARegularFile(FileKind::CharacterDevice);
        default:
            throw NotARegularFile(FileKind::Other);
    }
}

// Sole owner of a handle that may be INVALID_HANDLE_VALUE, so callers wrap the result of
// CreateFileW first and test get() afterwards.
class Handle final {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // Leaves INVALID_HANDLE_VALUE behind, so the destructor does not close a handle that now
    // belongs to the caller.
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) {
    // Device paths (\\.\NUL, \\.\pipe\...) may have no attributes: the open handle's type
    // tells then.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Checked before the open because CreateFileW reports a directory as "access denied",
        // which would hide the real reason.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) ThrowIsADirectory();
        if (attributes & FILE_ATTRIBUTE_DEVICE) throw NotARegularFile(FileKind::CharacterDevice);
    }

    // Others may read it meanwhile and replace it by a rename, but not write into it.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) ThrowLastWindowsError();
    RequireDiskFile(file.get());
    // Taken from the handle, not from the name, so it describes the file that Read will see even
    // if the name is replaced meanwhile.
    identity_ = IdentityOfHandle(file.get());
    // Must stay last: ~InputFile does not run when the constructor throws, so until here only the
    // local Handle closes the file.
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

InputFile::~InputFile() {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // ReadFile counts in a 32-bit DWORD, so larger requests are split: 2.5 GiB is asked for as
        // 1 GiB, 1 GiB and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer + done, chunk, &got, nullptr))
            ThrowLastWindowsError();
        // A successful read of zero bytes marks the end of the file.
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // An error other than "not found" is not final here: the open below either succeeds or
    // supplies the error to throw.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return std::nullopt;
    }
    // Asking only for attributes and sharing everything lets this succeed while another program
    // holds the file open for writing.
    Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        ThrowWindowsError(error);
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
    return IdentityOfHandle(file.get());
}

void CreateUnlessPresent(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) ThrowIsADirectory();
        if (attributes & FILE_ATTRIBUTE_DEVICE) return;
    }
    // OPEN_ALWAYS creates a missing file and never truncates an existing one. Append access still
    // makes the open fail when the file cannot be written.
    Handle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) ThrowLastWindowsError();
    // Released before closing, so that a failed close can be reported and the destructor does not
    // close the handle a second time.
    if (!::CloseHandle(file.release())) ThrowLastWindowsError();
}

}  // namespace trevalo::platform
