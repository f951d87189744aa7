// POSIX: names are looked up one at a time inside folders held open (see ResolveInFolder), the
// name is looked at before it is opened (a device is never opened), opened with O_NONBLOCK (a
// named pipe that appears meanwhile cannot stall the open) and checked again on the open
// descriptor.
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <deque>
#include <system_error>
#include <vector>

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
    // A link where a file was looked up a moment ago: swapped in meanwhile.
    if (S_ISLNK(st.st_mode)) ThrowErrno(ELOOP);
    throw NotARegularFile(FileKind::Other);
}

// The text completes "is a symbolic link of user ...": "alice (uid 1000)" for a known account,
// "with uid 1000" otherwise. getpwuid_r returns 0 with a null `found` for an unknown uid, so both
// are tested.
std::string UserName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
    return "with uid " + std::to_string(uid);
}

// O_PATH gives a descriptor that only marks a place in the tree: it needs no read permission on
// the object and serves as the base for further *at() calls, but cannot be read.
UniqueFd OpenPath(int folder, const char* name, int flags) {
    const int fd = ::openat(folder, name, flags | O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) ThrowErrno(errno);
    return UniqueFd(fd);
}

// Puts the names of `path` in front of `rest`, in order.
void PushNames(std::deque<std::string>& rest, const std::filesystem::path& path) {
    // relative_path() drops the leading "/", so for an absolute path the caller has to start from
    // the root folder itself.
    std::vector<std::string> names;
    for (const auto& name : path.relative_path()) names.push_back(name.string());
    rest.insert(rest.begin(), names.begin(), names.end());
}

// True when nothing but a trailing slash or "." remains: "dir/" splits into "dir" and "", so "dir"
// still counts as the last name.
bool OnlyEmptyNames(const std::deque<std::string>& rest) {
    return std::all_of(rest.begin(), rest.end(),
                       [](const std::string& name) { return name.empty() || name == "."; });
}

}  // namespace

void ThrowInFolder(int folder, int error) {
    struct stat st {};
    // A folder that was removed while held open still has a descriptor, but its link count is 0.
    // That tells a vanished folder from a name merely missing in it.
    if (error == ENOENT && ::fstat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink == 0)
        throw FolderDeleted();
    ThrowErrno(error);
}

// Walks `rest` name by name, with `folder` as the place reached and `shown` as its path for
// messages. If "lists/today" links to "../data/x", the walk enters lists, puts "..", "data", "x"
// in front of what remains, and returns the open data folder, "x" and "lists/../data/x".
FolderEntry ResolveInFolder(const std::filesystem::path& path, bool followLast) {
    if (path.empty()) ThrowErrno(ENOENT);
    const auto start = [](bool absolute) {
        return OpenPath(AT_FDCWD, absolute ? "/" : ".", O_DIRECTORY);
    };
    UniqueFd folder = start(path.is_absolute());
    std::filesystem::path shown = path.is_absolute() ? "/" : "";
    std::deque<std::string> rest;
    PushNames(rest, path);
    int links = 0;
    while (!OnlyEmptyNames(rest)) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        if (name.empty() || name == ".") continue;
        const bool last = OnlyEmptyNames(rest);
        // With O_PATH and O_NOFOLLOW together a symbolic link is opened itself instead of failing,
        // and a device or pipe is not really opened, so nothing can stall here.
        const int fd = ::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A missing last name is a result, not an error, so that callers can create it; a
            // missing name earlier in the path throws.
            if (errno == ENOENT && last) return {std::move(folder), name, shown / name};
            ThrowInFolder(folder.get(), errno);
        }
        UniqueFd found(fd);
        struct stat st {};
        if (::fstat(found.get(), &st) != 0) ThrowErrno(errno);
        if (S_ISLNK(st.st_mode) && (!last || followLast)) {
            // The owner and the target are read from the same open link, which a swap of the
            // name meanwhile cannot change.
            if (st.st_uid != ::geteuid() && st.st_uid != 0)
                throw ForeignLinkError(shown / name, UserName(st.st_uid));
            // Ends circular links: the 41st link followed in one lookup throws.
            if (++links > 40) ThrowErrno(ELOOP);
            char target[PATH_MAX];
            const ssize_t size = ::readlinkat(found.get(), "", target, sizeof target);
            if (size < 0) ThrowErrno(errno);
            // readlinkat cuts a long target silently and adds no terminating zero, so a completely
            // filled buffer may hold only part of the target and is refused.
            if (size == 0 || static_cast<std::size_t>(size) >= sizeof target)
                ThrowErrno(size == 0 ? ENOENT : ENAMETOOLONG);
            const std::filesystem::path to(std::string(target, static_cast<std::size_t>(size)));
            // A relative target continues from `folder`, which is still the folder that holds the
            // link; only an absolute one starts again at the root.
            if (to.is_absolute()) {
                folder = start(true);
                shown = "/";
            }
            PushNames(rest, to);
            continue;
        }
        if (last) return {std::move(folder), name, shown / name};
        if (!S_ISDIR(st.st_mode)) ThrowErrno(ENOTDIR);
        folder = std::move(found);
        shown /= name;
    }
    // The path names a folder ("/", "dir/."): as a file name it is one.
    ThrowErrno(EISDIR);
}

// The entry's folder may be an O_PATH descriptor, which can be neither listed nor synced, so "."
// is opened again for reading. A folder that may be searched but not read gives an empty result,
// not an exception.
UniqueFd ReadableFolder(const FolderEntry& entry) {
    return UniqueFd(::openat(entry.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string HostLabel() {
    // gethostname may leave a cut name unterminated; the last byte, never handed to it, stays
    // zero.
    char host[256] = {};
    std::string label;
    if (::gethostname(host, sizeof host - 1) == 0) {
        // "Build-01.example" becomes "build-01". Stopping at the first dot keeps dots out of the
        // label, since temporary names use them as separators.
        for (const char* c = host; *c && *c != '.' && label.size() < 32; ++c) {
            const auto u = static_cast<unsigned char>(*c);
            if (std::isalnum(u) || u == '-') label += static_cast<char>(std::tolower(u));
        }
    }
    return label.empty() ? "host" : label;
}

InputFile::InputFile(const std::filesystem::path& path) {
    const FolderEntry entry = ResolveInFolder(path, true);
    struct stat st {};
    if (::fstatat(entry.folder.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        ThrowInFolder(entry.folder.get(), errno);
    RequireRegular(st);

    const int fd = ::openat(entry.folder.get(), entry.name.c_str(),
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) ThrowErrno(errno);
    handle_ = fd;
    // The destructor does not run for an object whose constructor throws, so the descriptor is
    // closed by hand on failure.
    try {
        // The name may have been given to something else since it was looked at.
        if (::fstat(fd, &st) != 0) ThrowErrno(errno);
        RequireRegular(st);
        // O_NONBLOCK was only needed for the open; for the reads it is taken off again.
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

// One read() may return less than asked: for 100 bytes it may give 60, then 40. Only a return of 0
// ends the loop early, so a short count means the end of the file.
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
        // Widened before multiplying, so that a narrower time_t cannot overflow: 5 s and 20 ns
        // give 5000000020.
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat st {};
    try {
        const FolderEntry entry = ResolveInFolder(path, true);
        if (::fstatat(entry.folder.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            ThrowInFolder(entry.folder.get(), errno);
    } catch (const ForeignLinkError&) {
        throw;
    } catch (const std::system_error& e) {
        // A missing folder, or a plain file used as one, also means that there is no such file.
        if (e.code() == std::errc::no_such_file_or_directory ||
            e.code() == std::errc::not_a_directory)
            return std::nullopt;
        throw;
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return IdentityOfStat(st);
}

void CreateUnlessPresent(const std::filesystem::path& path) {
    const FolderEntry entry = ResolveInFolder(path, true);
    struct stat st {};
    if (::fstatat(entry.folder.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
        if (!S_ISREG(st.st_mode)) return;
    }
    // Without O_EXCL or O_TRUNC this both creates a missing file and opens an existing one with
    // its content kept. A failed look above also ends up here, where the open reports the reason.
    const int fd = ::openat(
        entry.folder.get(), entry.name.c_str(),
        O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) ThrowInFolder(entry.folder.get(), errno);
    // Some file systems report a failure only on close, so its result counts too.
    if (::close(fd) != 0) ThrowErrno(errno);
}

}  // namespace trevalo::platform
