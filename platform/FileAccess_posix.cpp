// POSIX: the name is looked at before it is opened (a device is never opened), opened with
// O_NONBLOCK (a named pipe that appears meanwhile cannot stall the open) and checked again on the
// open descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "FileAccess.h"
#include "FileKind.h"
#include "PosixFiles.h"

namespace trevalo::platform {
namespace {

// Throws unless `st` is a regular file's.
void RequireRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return;
    if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
    if (S_ISFIFO(st.st_mode)) throw NotARegularFile(FileKind::NamedPipe);
    if (S_ISCHR(st.st_mode)) throw NotARegularFile(FileKind::CharacterDevice);
    if (S_ISBLK(st.st_mode)) throw NotARegularFile(FileKind::BlockDevice);
    if (S_ISSOCK(st.st_mode)) throw NotARegularFile(FileKind::Socket);
    throw NotARegularFile(FileKind::Other);
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) ThrowErrno(errno);
    RequireRegular(st);

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) ThrowErrno(errno);
    handle_ = fd;
    try {
        // The name may have been given to something else since it was looked at.
        if (::fstat(fd, &st) != 0) ThrowErrno(errno);
        RequireRegular(st);
        if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    } catch (...) {
        ::close(fd);
        throw;
    }
    identity_ = IdentityOfStat(st);
}

InputFile::~InputFile() {
    ::close(static_cast<int>(handle_));
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

FileIdentity IdentityOfStat(const struct stat& st) {
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        ThrowErrno(errno);
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return IdentityOfStat(st);
}

void CreateUnlessPresent(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
        if (!S_ISREG(st.st_mode)) return;
    }
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) ThrowErrno(errno);
    if (::close(fd) != 0) ThrowErrno(errno);
}

}  // namespace trevalo::platform
