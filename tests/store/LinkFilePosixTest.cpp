// Save failures that need POSIX resource limits to provoke.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "LinkFileFixture.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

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

// A write that runs into the file size limit fails half-way, as a full disk does: the old list
// must survive byte for byte and no temporary file may be left behind.
TEST_F(LinkFileTest, FailedSaveKeepsTheOldFile) {
    const std::string old = MakeEntry("old", "kept") + "\r\n";
    Write(Path(), old);

    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string message;
    try {
        LinkFile(Path()).Save(EntryList(1000, MakeEntry("new", "lost")));
    } catch (const LinkFileError& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message,
              "Cannot create file \"" + fs::absolute(Path()).string() + "\". File too large");
    EXPECT_EQ(Read(Path()), old);
    EXPECT_EQ(FilesInDir(), 1u);
}

}  // namespace
}  // namespace trevalo::store
