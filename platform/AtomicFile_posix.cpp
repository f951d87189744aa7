// POSIX: inside the list's folder, held open from the first look to the last, write a temporary
// file with O_EXCL under an OFD lock, fsync it, renameat() it over the target, fsync the folder.
#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "PosixFiles.h"

namespace trevalo::platform {
namespace {

constexpr std::string_view kTempInfix = ".tmp-";

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A write lock on the whole file, held by this open file description (not by the process, so
// that a process in another PID namespace, or this one through another descriptor, sees it).
bool LockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// "<file name>.tmp-<host>.<pid>.<16 hex digits>": the computer and process that write it, for a
// person who finds one; the lock, not the name, tells whether its save still runs.
std::string TempNameFor(const std::string& name) {
    static std::mt19937_64 rng{std::random_device{}()};
    char random[17];
    std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(rng()));
    return name + std::string(kTempInfix) + HostLabel() + "." + std::to_string(::getpid()) + "." +
           random;
}

// Whether `name` is exactly of the form TempNameFor gives beside `file` on this computer.
bool IsOwnTemporaryName(std::string_view name, const std::string& file, const std::string& host) {
    const std::string prefix = file + std::string(kTempInfix) + host + ".";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const std::size_t dot = name.find('.');
    if (dot == name.npos) return false;
    const std::string_view pid = name.substr(0, dot);
    const std::string_view random = name.substr(dot + 1);
    return !pid.empty() && pid.size() <= 10 && pid[0] != '0' &&
           pid.find_first_not_of("0123456789") == pid.npos && random.size() == 16 &&
           random.find_first_not_of("0123456789abcdef") == random.npos;
}

// The temporary file, locked while it is written; removed (before its lock is let go) unless it
// was renamed into place.
class TempFile final {
public:
    TempFile(int folder, std::string name, int fd)
        : folder_(folder), name_(std::move(name)), fd_(fd) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (!committed_) ::unlinkat(folder_, name_.c_str(), 0);
        fd_.Reset();
    }
    const std::string& name() const { return name_; }
    int fd() const { return fd_.get(); }
    void Commit() { committed_ = true; }

private:
    int folder_;
    std::string name_;
    UniqueFd fd_;
    bool committed_ = false;
};

// Creates and locks a new temporary file in `folder`. A name that another save's cleanup took
// between the creation and the lock is left to it, and another is tried.
std::unique_ptr<TempFile> CreateTemporary(const FolderEntry& target, mode_t mode) {
    for (int attempt = 0;; ++attempt) {
        const std::string name = TempNameFor(target.name);
        const int fd = ::openat(target.folder.get(), name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            throw FolderRefusedError(std::error_code(errno, std::generic_category()),
                                     target.shown.parent_path().empty()
                                         ? std::filesystem::path(".")
                                         : target.shown.parent_path());
        if (fd < 0) ThrowInFolder(target.folder.get(), errno);
        auto temp = std::make_unique<TempFile>(target.folder.get(), name, fd);
        // Where the file system has no locks, no cleanup can lock the file either.
        const bool locked = LockWhole(fd);
        const bool taken = !locked && (errno == EAGAIN || errno == EACCES);
        if (!locked && !taken && errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP)
            ThrowErrno(errno);
        struct stat own {};
        struct stat named {};
        if (!taken && ::fstat(fd, &own) == 0 &&
            ::fstatat(target.folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(own, named))
            return temp;
        temp->Commit();  // not ours to remove any more
        if (attempt > 20) ThrowErrno(EAGAIN);
    }
}

// Why the user may not write the file, or 0. Root may write any file, but one that nobody has a
// write permission bit for was protected on purpose: the Unix counterpart of a read-only file.
int WriteRefusal(const FolderEntry& target, const struct stat& st) {
    if (::faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return ::geteuid() == 0 && (st.st_mode & 0222) == 0 ? EACCES : 0;
}

// Whether the file or folder open as `fd` is append-only or immutable: a rename cannot replace
// or remove a name there, so a temporary file made there could never go away again.
bool RenameRefused(int fd) {
    int flags = 0;
    return fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// Owner and group (as far as the user may give them) and the access control list of the file
// being replaced, before anything is written. None of it is worth failing a save for.
void CopyOwnerAndAcl(int old, const struct stat& st, int fd) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    if (old < 0) return;
    constexpr const char* kAcl = "system.posix_acl_access";
    const ssize_t size = ::fgetxattr(old, kAcl, nullptr, 0);
    if (size <= 0) return;
    std::vector<char> acl(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(old, kAcl, acl.data(), acl.size());
    if (got > 0) ::fsetxattr(fd, kAcl, acl.data(), static_cast<std::size_t>(got), 0);
}

void RemoveLeftovers(const FolderEntry& target) {
    const UniqueFd readable = ReadableFolder(target);
    if (!readable) return;
    const int dirFd = ::dup(readable.get());
    if (dirFd < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(dirFd), ::closedir);
    if (!folder) {
        ::close(dirFd);
        return;
    }
    const std::string host = HostLabel();
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!IsOwnTemporaryName(entry->d_name, target.name, host)) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const UniqueFd file(::openat(dirFd, entry->d_name,
                                     O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        // A save that still writes it holds its lock: only a file nobody holds is left over.
        if (!file || ::fstat(file.get(), &opened) != 0 || !SameFile(st, opened) ||
            !LockWhole(file.get()))
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
}

}  // namespace

FileIdentity ReplaceFileAtomically(const std::filesystem::path& requested, const Content& content,
                                   const std::function<void()>& beforeReplace) {
    // A symbolic link to a regular file, or to nothing yet, is followed so that the file it names
    // is replaced and the link stays a link. A link to anything else (a device, a named pipe) is
    // itself replaced: a save never writes into those.
    FolderEntry target = ResolveInFolder(requested, true);
    struct stat st {};
    bool present =
        ::fstatat(target.folder.get(), target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT) ThrowErrno(errno);
    // Fail before writing anything when the target is a directory (rename would refuse anyway).
    if (present && S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
    if (present && !S_ISREG(st.st_mode)) {
        target = ResolveInFolder(requested, false);
        present = false;
    }
    if (const int refusal = present ? WriteRefusal(target, st) : 0) ThrowErrno(refusal);

    // The file being replaced, for its access control list and flags; never a device or pipe
    // (O_NOFOLLOW, and the same file as looked at).
    UniqueFd old;
    if (present) {
        old = UniqueFd(::openat(target.folder.get(), target.name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (old && (::fstat(old.get(), &opened) != 0 || !SameFile(st, opened))) old.Reset();
        if (RenameRefused(old.get())) ThrowErrno(EPERM);
    }
    const UniqueFd readable = ReadableFolder(target);
    if (RenameRefused(readable.get()))
        throw FolderRefusedError(std::error_code(EPERM, std::generic_category()),
                                 target.shown.parent_path().empty() ? std::filesystem::path(".")
                                                                    : target.shown.parent_path());

    RemoveLeftovers(target);
    // Readable by no one else until it has the old file's permissions; a new file gets the
    // process's defaults.
    const auto temp = CreateTemporary(target, present ? 0600 : 0666);
    if (present) CopyOwnerAndAcl(old.get(), st, temp->fd());

    content([&temp](std::string_view piece) {
        const char* p = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            const ssize_t n = ::write(temp->fd(), p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                ThrowErrno(errno);
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    });
    // After the last write, which clears the set-id bits of a file written by its non-root owner.
    if (present) ::fchmod(temp->fd(), st.st_mode & 07777);
    if (::fsync(temp->fd()) != 0) ThrowErrno(errno);
    struct stat written {};
    if (::fstat(temp->fd(), &written) != 0) ThrowErrno(errno);

    if (beforeReplace) beforeReplace();
    if (::renameat(target.folder.get(), temp->name().c_str(), target.folder.get(),
                   target.name.c_str()) != 0)
        ThrowErrno(errno);
    temp->Commit();

    // Make the rename itself durable; the content is already safe either way.
    if (readable) ::fsync(readable.get());
    return IdentityOfStat(written);
}

void RemoveLeftoverTemporaries(const std::filesystem::path& path) {
    try {
        RemoveLeftovers(ResolveInFolder(path, true));
    } catch (const std::system_error&) {
    }
}

}  // namespace trevalo::platform
