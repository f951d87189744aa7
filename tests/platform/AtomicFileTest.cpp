// Whole-file replacement: the new bytes land exactly, and a failed replacement leaves nothing
// behind and the old file untouched.
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "TestFiles.h"

namespace trevalo::platform::test {
namespace {

TEST(AtomicFileTest, ReplacesTheWholeContentByteForByte) {
    // An array rather than a pointer, so sizeof counts past the embedded NUL; the cases drop only
    // the final terminator with sizeof kRaw - 1. The "|" also ends the \xFF escape: an "e"
    // straight after it would be read as another hex digit.
    static constexpr char kRaw[] = "cr lf\r\nlf\ncr\rnul\0ctrl-z\x1a\x98\xFF|end";
    // 3 << 20 is 3,145,728 bytes, so the comparison also covers content far larger than a short
    // list.
    const std::string big(3 << 20, '\xE0');
    const struct {
        const char* name;
        std::optional<std::string> old;
        std::string data;
    } cases[] = {
        {"new file", std::nullopt, "a\r\n"},
        {"shorter than before", std::string(5000, 'x'), "b\r\n"},
        {"empty list", "old\r\n", ""},
        {"bytes no text mode may touch", "old", std::string(kRaw, sizeof kRaw - 1)},
        {"large", "old", big},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.path() / "list.link";
        // Tests whether there is an old content, not whether it is empty: nullopt means that no
        // file exists before the call.
        if (c.old) WriteBytes(file, *c.old);

        ReplaceFileAtomically(file, c.data);

        EXPECT_EQ(ReadBytes(file), c.data);
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
    }
}

TEST(AtomicFileTest, ReplacingTwiceKeepsOnlyTheLastContent) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    ReplaceFileAtomically(file, "first\r\n");
    ReplaceFileAtomically(file, "second\r\n");
    EXPECT_EQ(ReadBytes(file), "second\r\n");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
}

TEST(AtomicFileTest, FailsCleanlyWhenTheTargetIsAFolder) {
    // An empty folder could be deleted by a plain remove and a full one could not, so the empty
    // case catches a replacement that clears the target out of its way first.
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty folder" : "folder with a file");
        TempDir dir;
        const auto target = dir.path() / "list.link";
        std::filesystem::create_directory(target);
        if (!empty) WriteBytes(target / "inside.txt", "keep me");

        EXPECT_THROW(ReplaceFileAtomically(target, "data\r\n"), std::system_error);

        EXPECT_TRUE(std::filesystem::is_directory(target));
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});
        if (!empty) {
            EXPECT_EQ(ReadBytes(target / "inside.txt"), "keep me");
        }
    }
}

TEST(AtomicFileTest, FailsWithTheSystemsReasonWhenTheFolderIsMissing) {
    TempDir dir;
    const auto target = dir.path() / "missing" / "list.link";
    // Caught by hand because the error's code and text are examined. FAIL returns from the test
    // instead of throwing, so the handler below can't mistake it for the expected error.
    try {
        ReplaceFileAtomically(target, "data\r\n");
        FAIL() << "no error for a missing folder";
    } catch (const std::system_error& e) {
        // Only non-zero is required, since the number for a missing folder depends on the system.
        EXPECT_NE(e.code().value(), 0);
        EXPECT_STRNE(e.what(), "");
    }
    // The missing folder must not be created on the way to the error.
    EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
    EXPECT_TRUE(Listing(dir.path()).empty());
}

}  // namespace
}  // namespace trevalo::platform::test

namespace trevalo::platform::test {
namespace {

// The last look before the new content takes the name: it runs with the new content complete
// beside the old file, and an exception from it leaves the old file and nothing else.
TEST(AtomicFileTest, TheLastLookCanStopTheReplacement) {
    TempDir dir;
    const auto file = dir.path() / "list.link";
    WriteBytes(file, "old\r\n");

    // Unrelated to std::exception, so the expectation holds only if the callback's own exception
    // comes out unchanged.
    struct Stop {};
    // Holds the content of each file other than list.link. Comparing the whole vector below proves
    // that there was exactly one such file and that it was already complete, without relying on
    // its name.
    std::vector<std::string> seen;
    EXPECT_THROW(ReplaceFileAtomically(file, "new\r\n",
                                       [&] {
                                           for (const auto& name : Listing(dir.path()))
                                               if (name != "list.link")
                                                   seen.push_back(ReadBytes(dir.path() / name));
                                           throw Stop{};
                                       }),
                 Stop);
    EXPECT_EQ(seen, std::vector<std::string>{"new\r\n"});
    EXPECT_EQ(ReadBytes(file), "old\r\n");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"list.link"});

    bool looked = false;
    const FileIdentity written = ReplaceFileAtomically(file, "newer\r\n", [&] { looked = true; });
    EXPECT_TRUE(looked);
    EXPECT_EQ(ReadBytes(file), "newer\r\n");
    // What the file system says of the file now, but for the status change time that the rename
    // may have moved on.
    const auto now = IdentityOf(file);
    // Stops here if there is no identity, because the lines below dereference it.
    ASSERT_TRUE(now);
    EXPECT_EQ(now->device, written.device);
    EXPECT_EQ(now->file, written.file);
    // Five letters plus CR LF make 7 bytes.
    EXPECT_EQ(now->size, 7u);
    EXPECT_EQ(now->modified, written.modified);
}

}  // namespace
}  // namespace trevalo::platform::test
