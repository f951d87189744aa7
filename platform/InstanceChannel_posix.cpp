// A Unix domain socket, watched by a socket notifier on the Qt event loop. The runtime folder is
// the user's own (XDG_RUNTIME_DIR, else a folder of mode 0700 under /tmp that must be theirs), and
// every connection's peer is checked to be the same user as well.
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace trevalo::platform {
namespace {

constexpr std::string_view kRequest = "show\n";
constexpr std::string_view kAnswer = "shown\n";
// A request is a few hundred bytes; a peer that sends more is not one of ours.
constexpr std::size_t kLongestRequest = 16 << 10;
// A request follows its connection at once.
constexpr int kRequestWaitMs = 500;

// A folder only this user may enter: created so when missing, refused when it is anything else.
bool PrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

std::filesystem::path RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat status {};
        if (::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode) &&
            status.st_uid == ::geteuid() && (status.st_mode & 077) == 0) {
            const std::filesystem::path folder = std::filesystem::path(runtime) / "trevalo";
            if (PrivateFolder(folder)) return folder;
        }
    }
    const std::filesystem::path folder = "/tmp/trevalo-" + std::to_string(::geteuid());
    return PrivateFolder(folder) ? folder : std::filesystem::path();
}

// FNV-1a: the socket's name has to fit in sun_path, a folder's path need not.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::optional<sockaddr_un> Address(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.native().size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
    return address;
}

bool SameUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

class FileDescriptor final {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Reads until `end` has arrived or `deadline` passed; what was read.
std::string ReadUntil(int socket, std::string_view end,
                      std::chrono::steady_clock::time_point deadline) {
    std::string text;
    char buffer[4096];
    while (text.find(end) == std::string::npos && text.size() < kLongestRequest) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd watched{socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

bool SendAll(int socket, std::string_view text) {
    while (!text.empty()) {
        const ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Connected to whoever listens at `address`, or -1 with errno set.
int Connect(const sockaddr_un& address) {
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return -1;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return -1;
    return socket.release();
}

class PosixListener final : public InstanceListener {
public:
    PosixListener(int socket, std::filesystem::path path, std::string folder, ShowHandler onShow)
        : socket_(socket),
          path_(std::move(path)),
          folder_(std::move(folder)),
          onShow_(std::move(onShow)),
          notifier_(socket, QSocketNotifier::Read) {
        struct stat status {};
        if (::stat(path_.c_str(), &status) == 0) inode_ = status.st_ino;
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Accept(); });
    }

    // The name goes only while it is still this listener's: a later instance may have taken over.
    ~PosixListener() override {
        struct stat status {};
        if (::stat(path_.c_str(), &status) == 0 && status.st_ino == inode_) ::unlink(path_.c_str());
    }

private:
    void Accept() {
        FileDescriptor peer(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (peer.get() < 0 || !SameUser(peer.get())) return;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestWaitMs);
        const std::string request = ReadUntil(peer.get(), "\n\n", deadline);
        // "show", the folder, the activation token, each on a line of its own, then an empty line.
        if (!request.starts_with(kRequest) || !request.ends_with("\n\n")) return;
        const std::string_view rest = std::string_view(request).substr(kRequest.size());
        const std::size_t folderEnd = rest.find('\n');
        if (rest.substr(0, folderEnd) != folder_) return;
        const std::string_view tokenLine = rest.substr(folderEnd + 1);
        onShow_(std::string(tokenLine.substr(0, tokenLine.find('\n'))));
        SendAll(peer.get(), kAnswer);
    }

    FileDescriptor socket_;
    std::filesystem::path path_;
    std::string folder_;
    ShowHandler onShow_;
    ino_t inode_ = 0;
    QSocketNotifier notifier_;
};

}  // namespace

std::filesystem::path ChannelPath(const std::filesystem::path& folder) {
    const std::filesystem::path runtime = RuntimeFolder();
    if (runtime.empty()) return {};
    char name[32];
    std::snprintf(name, sizeof(name), "list-%016llx",
                  static_cast<unsigned long long>(Hash(folder.native())));
    return runtime / name;
}

std::unique_ptr<InstanceListener> ListenForShow(const std::filesystem::path& folder,
                                                ShowHandler onShow) {
    const std::filesystem::path path = ChannelPath(folder);
    const auto address = Address(path);
    if (!address) return nullptr;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return nullptr;
    const auto bind = [&] {
        return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address),
                      sizeof(*address)) == 0;
    };
    if (!bind()) {
        if (errno != EADDRINUSE) return nullptr;
        // Someone answers there: that instance keeps the name. Nobody: it was left behind.
        const int live = Connect(*address);
        if (live >= 0) {
            ::close(live);
            return nullptr;
        }
        if (errno != ECONNREFUSED) return nullptr;
        ::unlink(path.c_str());
        if (!bind()) return nullptr;
    }
    if (::listen(socket.get(), 8) != 0) {
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::make_unique<PosixListener>(socket.release(), path, folder.native(),
                                           std::move(onShow));
}

ShowAnswer AskToShow(const std::filesystem::path& folder, const std::string& activationToken,
                     std::chrono::milliseconds timeout) {
    const auto address = Address(ChannelPath(folder));
    if (!address) return ShowAnswer::NoneRunning;
    const FileDescriptor socket(Connect(*address));
    if (socket.get() < 0 || !SameUser(socket.get())) return ShowAnswer::NoneRunning;
    // A token is one line; one that is not cannot be meant.
    const std::string token =
        activationToken.find('\n') == std::string::npos ? activationToken : std::string();
    const std::string request = std::string(kRequest) + folder.native() + "\n" + token + "\n\n";
    if (!SendAll(socket.get(), request)) return ShowAnswer::NoneRunning;
    const std::string answer =
        ReadUntil(socket.get(), kAnswer, std::chrono::steady_clock::now() + timeout);
    return answer == kAnswer ? ShowAnswer::Shown : ShowAnswer::NoneRunning;
}

}  // namespace trevalo::platform
