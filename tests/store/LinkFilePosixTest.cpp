// What needs POSIX to provoke: save failures from resource limits, and names that stand for a
// named pipe, a device or a socket instead of a list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "LinkFileFixture.h"
#include "store/Entry.h"
#include "store/LinkFile.h"
#include "test_support/FileSizeLimit.h"
#include "test_support/OrdinaryUser.h"

namespace trevalo::store {
namespace {

TEST_F(LinkFileTest, PosixReasonsAreTheSystemTexts) {
    const fs::path missing = dir_ / "gone" / "list.link";
    EntryList list;
    EXPECT_EQ(FailureReason([&] { LinkFile(missing).Load(list); }, "Cannot open file", missing),
              "No such file or directory");
    EXPECT_EQ(FailureReason([&] { LinkFile(missing).Save({}); }, "Cannot create file", missing),
              "No such file or directory");
    fs::create_directory(Path());
    EXPECT_EQ(FailureReason([&] { LinkFile(Path()).EnsureExists(); }, "Cannot create file", Path()),
              "Is a directory");
    EXPECT_EQ(FailureReason([&] { LinkFile(Path()).Save({"x"}); }, "Cannot create file", Path()),
              "Is a directory");
}

// Every change a user can make to a write-protected list is refused with the system's reason and
// leaves the file as it was, for an ordinary user and for root alike (a file without any write
// permission bit counts as protected for root too).
TEST_F(LinkFileTest, AWriteProtectedListIsNeverChanged) {
    const std::string old = MakeEntry("Почта", "https://mail.example/") + "\r\n" +
                            MakeEntry("Новости", "https://news.example/") + "\r\n";
    Write(Path(), old);
    ASSERT_EQ(::chown(dir_.c_str(), test::kOrdinaryUid, test::kOrdinaryGid), 0);
    ASSERT_EQ(::chown(Path().c_str(), test::kOrdinaryUid, test::kOrdinaryGid), 0);
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    const std::string prefix = "Cannot create file \"" + fs::absolute(Path()).string() + "\". ";

    const std::pair<const char*, Change> changes[] = {
        {"add", Change::Append(MakeEntry("Погода", "https://weather.example/"))},
        {"update", Change::Replace(1, MakeEntry("Новости", "https://other.example/"))},
        {"delete", Change::Erase(0)},
    };
    for (const bool ordinaryUser : {true, false}) {
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(std::string(what) + (ordinaryUser ? " by a user" : " by root"));
            const auto attempt = [&, &change = change] {
                LinkFile file(Path());
                EntryList list;
                file.Load(list);
                try {
                    file.Commit(list, change);
                    return std::string("saved");
                } catch (const LinkFileError& e) {
                    return std::string(e.what());
                }
            };
            EXPECT_EQ(ordinaryUser ? test::AsOrdinaryUser(attempt) : attempt(),
                      prefix + "Permission denied");
            EXPECT_EQ(Read(Path()), old);
            EXPECT_EQ(FilesInDir(), 1u);
        }
    }
}

// When the folder takes no new file, the error says so by the folder's name.
TEST_F(LinkFileTest, AFolderThatTakesNoFileIsNamed) {
    Write(Path(), MakeEntry("old", "kept") + "\r\n");
    ASSERT_EQ(::chown(Path().c_str(), test::kOrdinaryUid, test::kOrdinaryGid), 0);
    const std::string failure = test::AsOrdinaryUser([&] {
        try {
            LinkFile(Path()).Save({MakeEntry("new", "lost")});
            return std::string("saved");
        } catch (const LinkFileError& e) {
            return std::to_string(static_cast<int>(e.kind())) + " " + e.subject() + " " +
                   e.reason();
        }
    });
    EXPECT_EQ(failure, std::to_string(static_cast<int>(LinkFileError::Kind::FolderRefused)) + " " +
                           dir_.string() + " Permission denied");
    EXPECT_EQ(Read(Path()), MakeEntry("old", "kept") + "\r\n");
}

// A write that runs into the file size limit fails half-way, as a full disk does: the old list
// must survive byte for byte and no temporary file may be left behind.
TEST_F(LinkFileTest, FailedSaveKeepsTheOldFile) {
    const std::string old = MakeEntry("old", "kept") + "\r\n";
    Write(Path(), old);
    LinkFile file(Path());
    EntryList loaded;
    file.Load(loaded);
    ASSERT_TRUE(file.Unchanged());

    std::string message;
    {
        const test::FileSizeLimit limit(4096);
        try {
            file.Save(EntryList(1000, MakeEntry("new", "lost")));
        } catch (const LinkFileError& e) {
            message = e.what();
        }
    }

    EXPECT_EQ(message,
              "Cannot create file \"" + fs::absolute(Path()).string() + "\". File too large");
    EXPECT_EQ(Read(Path()), old);
    EXPECT_EQ(FilesInDir(), 1u);
    // The file no longer holds what was last saved here, which a caller's list now does.
    EXPECT_FALSE(file.Unchanged());
}

// Each thing a name can stand for besides a list: loading refuses it at once with a reason that
// says what it is and keeps the list; start-up creates nothing in its place and reports nothing;
// the next save puts a regular file in the name's place and leaves the pipe or device itself
// alone.
TEST_F(LinkFileTest, NamesThatAreNotFilesAreRefusedAtOnce) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string reason;
    } cases[] = {
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "Is a named pipe (FIFO), not a regular file"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "Is a character device, not a regular file"},
        {"link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         "Is a character device, not a regular file"},
        {"socket",
         [](const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         "Is a socket, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path());
        c.make(Path());
        const auto kind = fs::symlink_status(Path()).type();
        // Should the open ever wait for a writer again, this one ends the wait, and the time
        // check fails instead of the test hanging.
        std::jthread unblock([this](std::stop_token stop) {
            for (int i = 0; i < 300 && !stop.stop_requested(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (fs::is_fifo(Path())) ::close(::open(Path().c_str(), O_WRONLY | O_NONBLOCK));
        });

        LinkFile file(Path());
        EXPECT_NO_THROW(file.EnsureExists());
        EXPECT_EQ(fs::symlink_status(Path()).type(), kind);

        EntryList list{"kept"};
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FailureReason([&] { file.Load(list); }, "Cannot open file", Path()), c.reason);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_EQ(list, EntryList{"kept"});
        unblock.request_stop();

        file.Save({"new"});
        EXPECT_EQ(fs::symlink_status(Path()).type(), fs::file_type::regular);
        EXPECT_EQ(Read(Path()), "new\r\n");
        EXPECT_EQ(FilesInDir(), 1u);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Read("/dev/null"), "");
}

// A link to a regular file is followed, on loading and saving alike: the link stays a link.
TEST_F(LinkFileTest, ALinkToAFileStaysALink) {
    Write(Path("real.link"), "a\r\n");
    fs::create_symlink("real.link", Path());
    LinkFile file(Path());
    EntryList list;
    file.Load(list);
    EXPECT_EQ(list, EntryList{"a"});
    file.Save({"b"});
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(Read(Path("real.link")), "b\r\n");
}

// Files in /proc are regular files that report a size of 0 and then deliver their content: they
// grow while they are read, as far as the load can tell.
TEST_F(LinkFileTest, AFileLargerThanItsSizeSaidIsReadWhole) {
    const fs::path source = "/proc/self/environ";
    if (!fs::exists(source) || fs::file_size(source) != 0) GTEST_SKIP() << "no /proc here";
    fs::create_symlink(source, Path());
    const std::string bytes = Read(source);
    ASSERT_GT(bytes.size(), 8u);

    EntryList list{"old", "lines"};
    LinkFile(Path()).Load(list);
    EXPECT_EQ(list, LinkFile::SplitLines(bytes));

    EntryList kept{"kept"};
    EXPECT_EQ(FailureReason([&] { LinkFile(Path(), 8).Load(kept); }, "Cannot open file", Path()),
              "File too large (more than 8 bytes)");
    EXPECT_EQ(kept, EntryList{"kept"});
}

// A writer appends numbered lines while the file is loaded again and again (another program may
// append while the list is read; on Windows the load keeps writers out): each load gives the lines
// of a prefix of the bytes written, the last line perhaps cut short, never a mix or a gap. The file
// starts at 3 MiB, so that the writer has time to append while it is read; one load at least must
// have found more than the file held when it began.
TEST_F(LinkFileTest, AFileThatGrowsWhileItIsReadGivesAPrefixOfItsBytes) {
    const auto numbered = [](std::size_t i) {
        std::string text = std::to_string(i);
        return "line " + std::string(10 - text.size(), '0') + text;
    };
    constexpr std::size_t kLineSize = 17;  // "line " + 10 digits + CR LF
    constexpr std::size_t kFirst = (3 << 20) / kLineSize;
    std::string start;
    for (std::size_t i = 0; i < kFirst; ++i) start += numbered(i) + "\r\n";
    Write(Path(), start);

    std::atomic<std::size_t> written{start.size()};
    std::jthread writer([&](std::stop_token stop) {
        std::ofstream out(Path(), std::ios::binary | std::ios::app);
        // Steadily, so that it still writes while the loads run (a writer that raced ahead
        // finished before most loads began); at most 17 MB more.
        for (std::size_t i = kFirst; !stop.stop_requested() && i < kFirst + (1 << 20); i += 64) {
            std::string chunk;
            for (std::size_t j = i; j < i + 64; ++j) chunk += numbered(j) + "\r\n";
            out << chunk << std::flush;
            written.fetch_add(chunk.size());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    int loads = 0;
    int grew = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((grew == 0 || loads < 10) && std::chrono::steady_clock::now() < until) {
        const std::size_t before = written.load();
        EntryList list;
        LinkFile(Path()).Load(list);
        ++loads;
        ASSERT_GE(list.size(), kFirst);
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            ASSERT_EQ(list[i], numbered(i)) << "load " << loads;
        const std::string last = numbered(list.size() - 1);
        ASSERT_EQ(list[list.size() - 1], last.substr(0, list[list.size() - 1].size()))
            << "load " << loads;
        if ((list.size() - 1) * kLineSize + list[list.size() - 1].size() > before) ++grew;
    }
    writer.request_stop();
    EXPECT_GT(grew, 0) << "in " << loads << " loads the file never grew while it was read";
}

}  // namespace
}  // namespace trevalo::store
