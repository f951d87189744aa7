// What the POSIX file code of platform/ shares: a file's identity from what stat reports, the
// system's error numbers thrown as exceptions, and names looked up inside a folder held open.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "FileAccess.h"

namespace trevalo::platform {

FileIdentity IdentityOfStat(const struct stat& st);

[[noreturn]] inline void ThrowErrno(int error) {
    throw std::system_error(error, std::generic_category());
}

// `error` of a look-up or creation in `folder`; a missing name in a deleted folder is said to be
// the folder's fault.
[[noreturn]] void ThrowInFolder(int folder, int error);

// A file descriptor, closed with its owner.
class UniqueFd final {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// A name inside a folder that is held open: every later look at the name goes through `folder`,
// so that a folder on the way swapped for another (or for a link) meanwhile changes nothing.
struct FolderEntry {
    UniqueFd folder;  // O_PATH, or readable when it could be opened so
    std::string name;
    std::filesystem::path shown;  // the folder and name as the user would write them
};

// Looks `path` up one name at a time without letting the system follow any link: a link is
// followed here only when the user or root owns it (ForeignLinkError otherwise), and the last
// name only when `followLast`. A last name that does not exist is no error.
FolderEntry ResolveInFolder(const std::filesystem::path& path, bool followLast);

// The folder of `entry` opened for reading (listing, flushing), or invalid when the user may
// only search it.
UniqueFd ReadableFolder(const FolderEntry& entry);

// This computer's name as temporary file names carry it: letters, digits and '-' only.
std::string HostLabel();

}  // namespace trevalo::platform
