// Whole-file replacement on POSIX systems: permissions, symbolic links, and a write that fails
// half-way.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "TestFiles.h"
#include "platform/AtomicFile.h"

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

}  // namespace
}  // namespace trevalo::platform::test
