// Whole-file replacement on POSIX systems: permissions, ownership, write-protected files and
// folders, symbolic links, a write that fails half-way, and what killed saves left behind.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "TestFiles.h"
#include "platform/AtomicFile.h"
#include "platform/PosixFiles.h"
#include "test_support/OrdinaryUser.h"

namespace trevalo::platform::test {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(AtomicFilePosixTest, KeepsTheFilesPermissions) {
    for (const mode_t mode : {0600, 0640, 0664, 0755}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto file = dir.path() / "list.link";
        WriteBytes(file, "old\r\n");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);

        ReplaceFileAtomically(file, "new\r\n");

        EXPECT_EQ(ModeOf(file), mode);
    }
}

TEST(AtomicFilePosixTest, NewFileGetsTheUsualPermissions) {
    TempDir dir;
    const mode_t previous = ::umask(022);
    ReplaceFileAtomically(dir.path() / "list.link", "");
    ::umask(previous);
    EXPECT_EQ(ModeOf(dir.path() / "list.link"), 0644u);
}

TEST(AtomicFilePosixTest, ReplacesTheFileBehindASymbolicLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "synced");
    WriteBytes(dir.path() / "synced" / "list.link", "old\r\n");
    std::filesystem::create_symlink("synced/list.link", dir.path() / "list.link");

    ReplaceFileAtomically(dir.path() / "list.link", "new\r\n");

    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "list.link"));
    EXPECT_EQ(ReadBytes(dir.path() / "synced" / "list.link"), "new\r\n");
    EXPECT_EQ(Listing(dir.path() / "synced"), std::vector<std::string>{"list.link"});
}

// Tests run as root, where permission bits stop nothing; a file size limit does.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_;
};

TEST(AtomicFilePosixTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    const std::string old = "Почта" + std::string(70, ' ') + "|mail.example\r\n";
    WriteBytes(file, old);

    try {
        const FileSizeLimit limit(1024);
        ReplaceFileAtomically(file, std::string(4096, 'x'));
        FAIL() << "the write beyond the size limit succeeded";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EFBIG);
    }

    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
}

// What a replacement ends in, as seen by the process that tried it.
std::string Attempt(const std::filesystem::path& file) {
    try {
        ReplaceFileAtomically(file, "new\r\n");
        return "replaced";
    } catch (const FolderRefusedError& e) {
        return "folder " + e.folder().string() + ": " + e.code().message();
    } catch (const std::system_error& e) {
        return e.code().message();
    }
}

// A user who write-protects the list expects it to stay as it is, although the folder would let
// a rename replace it. Root may write any file, but not one without a single write bit.
TEST(AtomicFilePosixTest, AWriteProtectedFileIsNeitherReplacedNorCopied) {
    using trevalo::test::AsOrdinaryUser;
    struct Case {
        const char* who;
        mode_t mode;
        bool ordinaryUser;
        const char* expected;
    };
    const Case cases[] = {
        {"user, 0444", 0444, true, "Permission denied"},
        {"user, 0644 of another user", 0644, true, "Permission denied"},
        {"root, 0444", 0444, false, "Permission denied"},
        {"root, 0400", 0400, false, "Permission denied"},
        {"root, 0644", 0644, false, "replaced"},
        {"root, 0200", 0200, false, "replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        TempDir dir;
        const auto file = dir.path() / "list.link";
        WriteBytes(file, "old\r\n");
        // The folder is the user's: only the file's own permission can stop the save.
        ASSERT_EQ(
            ::chown(dir.path().c_str(), trevalo::test::kOrdinaryUid, trevalo::test::kOrdinaryGid),
            0);
        const bool othersFile = std::string_view(c.who).find("another") != std::string_view::npos;
        if (c.ordinaryUser && !othersFile) {
            ASSERT_EQ(
                ::chown(file.c_str(), trevalo::test::kOrdinaryUid, trevalo::test::kOrdinaryGid), 0);
        }
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);

        const std::string result =
            c.ordinaryUser ? AsOrdinaryUser([&] { return Attempt(file); }) : Attempt(file);

        EXPECT_EQ(result, c.expected);
        if (result != "replaced") {
            EXPECT_EQ(ReadBytes(file), "old\r\n");
            EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
        }
    }
}

TEST(AtomicFilePosixTest, AFolderTheUserMayNotWriteIsNamedAsTheReason) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    // The file is the user's to write; the folder (root's, 0755) takes no new file.
    ASSERT_EQ(::chown(file.c_str(), trevalo::test::kOrdinaryUid, trevalo::test::kOrdinaryGid), 0);

    EXPECT_EQ(trevalo::test::AsOrdinaryUser([&] { return Attempt(file); }),
              "folder " + dir.path().string() + ": Permission denied");
    EXPECT_EQ(ReadBytes(file), "old\r\n");
}

struct Owner {
    uid_t uid;
    gid_t gid;
    friend bool operator==(const Owner&, const Owner&) = default;
};

Owner OwnerOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return {st.st_uid, st.st_gid};
}

// A save replaces the file with a new one; it keeps the owner and group where the saving user may
// give them, as an editor that saves by renaming does.
TEST(AtomicFilePosixTest, KeepsTheFilesOwnerAndGroupWhereTheUserMay) {
    constexpr gid_t kUsers = 100;
    TempDir dir;
    const auto file = dir.path() / "list.link";
    ASSERT_EQ(::chown(dir.path().c_str(), trevalo::test::kOrdinaryUid, trevalo::test::kOrdinaryGid),
              0);

    // Root saving a user's list leaves it the user's.
    WriteBytes(file, "old\r\n");
    ASSERT_EQ(::chown(file.c_str(), trevalo::test::kOrdinaryUid, kUsers), 0);
    ReplaceFileAtomically(file, "new\r\n");
    EXPECT_EQ(OwnerOf(file), (Owner{trevalo::test::kOrdinaryUid, kUsers}));

    // A user in a group other than the primary one keeps the file in that group.
    EXPECT_EQ(trevalo::test::AsOrdinaryUser([&] { return Attempt(file); }, kUsers), "replaced");
    EXPECT_EQ(OwnerOf(file), (Owner{trevalo::test::kOrdinaryUid, kUsers}));

    // A group the user is not in cannot be given; the save still succeeds in the user's own.
    ASSERT_EQ(::chown(file.c_str(), trevalo::test::kOrdinaryUid, 0), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    EXPECT_EQ(trevalo::test::AsOrdinaryUser([&] { return Attempt(file); }), "replaced");
    EXPECT_EQ(OwnerOf(file), (Owner{trevalo::test::kOrdinaryUid, trevalo::test::kOrdinaryGid}));
    EXPECT_EQ(ReadBytes(file), "new\r\n");
}

// An access control list that gives one more user write access stays on the new file. The list
// is the kernel's own form of "user::rw-, user:nobody:rw-, group::r--, mask::rw-, other::r--".
TEST(AtomicFilePosixTest, KeepsTheFilesAccessControlList) {
    const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &tag, 2);
        std::memcpy(bytes.data() + 2, &perm, 2);
        std::memcpy(bytes.data() + 4, &id, 4);
        return bytes;
    };
    const std::uint32_t version = 2;
    const std::uint32_t none = static_cast<std::uint32_t>(-1);
    std::string acl(reinterpret_cast<const char*>(&version), 4);
    acl += entry(0x01, 6, none) + entry(0x02, 6, trevalo::test::kOrdinaryUid) +
           entry(0x04, 4, none) + entry(0x10, 6, none) + entry(0x20, 4, none);
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no access control lists on this file system: " << std::strerror(errno);

    ReplaceFileAtomically(file, "new\r\n");

    std::string kept(acl.size() + 64, '\0');
    const ssize_t size =
        ::getxattr(file.c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_GT(size, 0) << std::strerror(errno);
    kept.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(kept, acl);
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(AtomicFilePosixTest, RemovesOnlyTheTemporaryFilesNoSaveHolds) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    const std::string host = HostLabel();
    const std::string ended = std::to_string(EndedProcess());
    const std::string hex = "0123456789abcdef";
    const std::string stem = "list.link.tmp-" + host + ".";
    WriteBytes(dir.path() / "precious.txt", "keep\r\n");

    const std::vector<std::string> removed = {
        stem + ended + "." + hex, stem + std::to_string(::getpid()) + ".ffffffffffffffff"};
    // A save in another PID namespace, container or process: its pid means nothing here, its
    // lock does.
    const std::string live = stem + ended + ".00000000000000aa";
    const std::vector<std::string> kept = {
        live,
        stem + "0" + ended + "." + hex,                      // not a name a save gives: a leading 0
        stem + ended + "." + hex.substr(1),                  // 15 digits
        stem + ended + ".0123456789ABCDEF",                  // upper case
        stem + ended + "." + hex + ".bak",                   //
        stem + "." + hex,                                    // no pid
        "list.link.tmp-" + host + "x." + ended + "." + hex,  // another computer's
        "list.link.tmp-" + ended + "-1",                     // the form of another version
        "other.link.tmp-" + host + "." + ended + "." + hex,  // another list's
        stem + ended + ".000000000000000a",                  // a symbolic link, never followed
        stem + ended + ".000000000000000b",                  // a folder
        stem + ended + ".000000000000000c",                  // another user's
    };
    for (const auto& name : removed) WriteBytes(dir.path() / name, "stale");
    for (std::size_t i = 0; i + 3 < kept.size(); ++i) WriteBytes(dir.path() / kept[i], "x");
    std::filesystem::create_symlink("precious.txt", dir.path() / kept[kept.size() - 3]);
    std::filesystem::create_directory(dir.path() / kept[kept.size() - 2]);
    WriteBytes(dir.path() / kept.back(), "x");
    ASSERT_EQ(::chown((dir.path() / kept.back()).c_str(), trevalo::test::kOrdinaryUid,
                      trevalo::test::kOrdinaryGid),
              0);
    const int liveFd = ::open((dir.path() / live).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(liveFd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(liveFd, F_OFD_SETLK, &lock), 0);

    RemoveLeftoverTemporaries(file);

    std::vector<std::string> expected = kept;
    expected.push_back("list.link");
    expected.push_back("precious.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir.path()), expected);
    EXPECT_EQ(ReadBytes(dir.path() / "precious.txt"), "keep\r\n");

    // A save clears them up too, and names its own temporary file so that it is cleared.
    WriteBytes(dir.path() / removed[0], "stale");
    std::string ownTemporary;
    ReplaceFileAtomically(file, "new\r\n", [&] {
        for (const auto& name : Listing(dir.path()))
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                ownTemporary = name;
    });
    EXPECT_EQ(Listing(dir.path()), expected);
    ASSERT_TRUE(ownTemporary.starts_with(stem)) << ownTemporary;
    WriteBytes(dir.path() / ownTemporary, "stale");
    ::close(liveFd);  // the live save ends without removing its file (killed)
    RemoveLeftoverTemporaries(file);
    expected.erase(std::find(expected.begin(), expected.end(), live));
    EXPECT_EQ(Listing(dir.path()), expected);
}

// A write by anyone but root clears a file's set-group-id bit: it is given back afterwards.
TEST(AtomicFilePosixTest, AnOrdinaryUserKeepsTheSetGroupIdBit) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    for (const auto& path : {dir.path(), file})
        ASSERT_EQ(::chown(path.c_str(), trevalo::test::kOrdinaryUid, trevalo::test::kOrdinaryGid),
                  0);
    ASSERT_EQ(::chmod(file.c_str(), 02775), 0);

    const std::string result = trevalo::test::AsOrdinaryUser([&] {
        try {
            ReplaceFileAtomically(file, "new\r\n");
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("saved");
    });

    ASSERT_EQ(result, "saved");
    EXPECT_EQ(ReadBytes(file), "new\r\n");
    EXPECT_EQ(ModeOf(file), 02775u);
}

// In an append-only folder a temporary file can be made but never renamed or removed: none is.
TEST(AtomicFilePosixTest, AnAppendOnlyFolderIsRefusedBeforeATemporaryFileIsMade) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    int flags = 0;
    if (::ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0) {
        ::close(folder);
        GTEST_SKIP() << "no file flags on this file system";
    }
    const int appendOnly = flags | FS_APPEND_FL;
    if (::ioctl(folder, FS_IOC_SETFLAGS, &appendOnly) != 0) {
        ::close(folder);
        GTEST_SKIP() << "cannot make a folder append-only here: " << std::strerror(errno);
    }

    std::error_code refused;
    try {
        ReplaceFileAtomically(file, "new\r\n");
    } catch (const FolderRefusedError& e) {
        refused = e.code();
    }
    const std::vector<std::string> left = Listing(dir.path());
    ::ioctl(folder, FS_IOC_SETFLAGS, &flags);
    ::close(folder);

    EXPECT_EQ(refused, std::errc::operation_not_permitted);
    EXPECT_EQ(left, std::vector<std::string>{"list.link"});
    EXPECT_EQ(ReadBytes(file), "old\r\n");
}

}  // namespace
}  // namespace trevalo::platform::test
