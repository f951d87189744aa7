// POSIX: write a temporary file with O_EXCL, fsync it, rename() over the target, fsync the folder.
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "PosixFiles.h"

namespace trevalo::platform {
namespace {

[[noreturn]] void ThrowErrno(int error) {
    throw std::system_error(error, std::generic_category());
}

// Closes and removes the temporary file unless it was renamed into place.
class TempFile final {
public:
    TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) ThrowErrno(errno);
    }
    void Commit() { committed_ = true; }

private:
    std::string path_;
    int fd_;
    bool committed_ = false;
};

std::string TempNameFor(const std::filesystem::path& path) {
    static std::mt19937_64 rng{std::random_device{}()};
    return path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(rng() % 1000000007);
}

// A symbolic link to a regular file, or to nothing yet, is followed so that the file it names is
// replaced and the link stays a link. A link to anything else (a device, a named pipe) is itself
// replaced: a save never writes into those.
std::filesystem::path SaveTarget(const std::filesystem::path& requested) {
    std::filesystem::path path = requested;
    std::error_code ec;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, ec); ++hops) {
        const auto link = std::filesystem::read_symlink(path, ec);
        if (ec) ThrowErrno(ec.value());
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return requested;
    return path;
}

}  // namespace

FileIdentity ReplaceFileAtomically(const std::filesystem::path& requested, const Content& content,
                                   const std::function<void()>& beforeReplace) {
    const std::filesystem::path path = SaveTarget(requested);
    // Fail before writing anything when the target is a directory (rename() would refuse anyway).
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) ThrowErrno(EISDIR);

    std::string tempPath;
    int fd = -1;
    do {
        tempPath = TempNameFor(path);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) ThrowErrno(errno);
    TempFile temp(std::move(tempPath), fd);

    // Keep the existing file's permissions; a new file gets the process's default.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(temp.fd(), st.st_mode & 07777);

    content([&temp](std::string_view piece) {
        const char* p = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            const ssize_t n = ::write(temp.fd(), p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                ThrowErrno(errno);
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    });
    if (::fsync(temp.fd()) != 0) ThrowErrno(errno);
    if (::fstat(temp.fd(), &st) != 0) ThrowErrno(errno);
    const FileIdentity written = IdentityOfStat(st);
    temp.Close();

    if (beforeReplace) beforeReplace();
    if (::rename(temp.path().c_str(), path.c_str()) != 0) ThrowErrno(errno);
    temp.Commit();

    // Make the rename itself durable; the content is already safe either way.
    const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return written;
}

}  // namespace trevalo::platform
