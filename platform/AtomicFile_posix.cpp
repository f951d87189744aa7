// POSIX: write a temporary file with O_EXCL, fsync it, rename() over the target, fsync the folder.
#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "PosixFiles.h"

namespace trevalo::platform {
namespace {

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

constexpr std::string_view kTempInfix = ".tmp-";

std::string TempNameFor(const std::filesystem::path& path) {
    static std::mt19937_64 rng{std::random_device{}()};
    return path.string() + std::string(kTempInfix) + std::to_string(::getpid()) + "-" +
           std::to_string(rng() % 1000000007);
}

// The process id recorded in a temporary file's name: "<file name>.tmp-<pid>-<number>".
std::optional<pid_t> TempOwner(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == s.npos;
    };
    const std::size_t dash = name.find('-');
    if (dash == name.npos || !digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)))
        return std::nullopt;
    long long pid = 0;
    std::from_chars(name.data(), name.data() + dash, pid);
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool ProcessGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Why the user may not write the file, or 0. Root may write any file, but one that nobody has a
// write permission bit for was protected on purpose: the Unix counterpart of a read-only file.
int WriteRefusal(const std::filesystem::path& path, const struct stat& st) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return ::geteuid() == 0 && (st.st_mode & 0222) == 0 ? EACCES : 0;
}

// Owner and group (as far as the user may give them), permissions and access control list of the
// file being replaced. None of it is worth failing a save for.
void CopyAttributes(const std::filesystem::path& from, const struct stat& st, int fd) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    // After the owner: changing it may clear the set-id bits.
    ::fchmod(fd, st.st_mode & 07777);
    constexpr const char* kAcl = "system.posix_acl_access";
    const ssize_t size = ::getxattr(from.c_str(), kAcl, nullptr, 0);
    if (size <= 0) return;
    std::vector<char> acl(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(from.c_str(), kAcl, acl.data(), acl.size());
    if (got > 0) ::fsetxattr(fd, kAcl, acl.data(), static_cast<std::size_t>(got), 0);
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

    struct stat st {};
    const bool replacing = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (const int refusal = replacing ? WriteRefusal(path, st) : 0) ThrowErrno(refusal);

    RemoveLeftoverTemporaries(path);
    std::string tempPath;
    int fd = -1;
    do {
        tempPath = TempNameFor(path);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        throw FolderRefusedError(std::error_code(errno, std::generic_category()), dir);
    if (fd < 0) ThrowErrno(errno);
    TempFile temp(std::move(tempPath), fd);

    // A new file gets the process's defaults.
    if (replacing) CopyAttributes(path, st, temp.fd());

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
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return written;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& requested) {
    std::filesystem::path path;
    try {
        path = SaveTarget(requested);
    } catch (const std::system_error&) {
        return;
    }
    const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const std::string prefix = path.filename().string() + std::string(kTempInfix);
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
    if (!folder) return;
    const int dirFd = ::dirfd(folder.get());
    while (const dirent* entry = ::readdir(folder.get())) {
        const auto owner = TempOwner(entry->d_name, prefix);
        if (!owner || *owner == ::getpid() || !ProcessGone(*owner)) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
}

}  // namespace trevalo::platform
