// The list file on a real file system: byte-exact round trips, line ends, creation, and failures
// that must leave the user's file as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "LinkFileFixture.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace fs = std::filesystem;

namespace trevalo::store {
namespace {

TEST_F(LinkFileTest, LineEndsAreReadInEveryFormAndWrittenAsCrLf) {
    struct Case {
        std::string bytes;
        EntryList lines;
        std::string saved;
    } cases[] = {
        {"", {}, ""},
        {"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"a\r\nb", {"a", "b"}, "a\r\nb\r\n"},  // last line without a line end
        {"a\nb\n", {"a", "b"}, "a\r\nb\r\n"},
        {"a\rb\r", {"a", "b"}, "a\r\nb\r\n"},
        {"a\r\rb\n\nc\r\n\r\n", {"a", "", "b", "", "c", ""}, "a\r\n\r\nb\r\n\r\nc\r\n\r\n"},
        {"\r\n", {""}, "\r\n"},
        {"\n\r", {"", ""}, "\r\n\r\n"},  // LF then a lone CR: two empty lines
        {"a\n\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Write(Path(), c.bytes);
        LinkFile file(Path());
        EntryList list{"stale"};
        file.Load(list);
        EXPECT_EQ(list, c.lines);
        file.Save(list);
        EXPECT_EQ(Read(Path()), c.saved);
    }
}

TEST_F(LinkFileTest, EveryByteSurvivesARoundTrip) {
    // All byte values but CR and LF, including zero bytes (which must not end reading) and 0x98.
    std::string odd;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') odd.push_back(static_cast<char>(b));
    const std::string bytes = MakeEntry("\x98\xCF\xEE", "t") + "\r\n" + odd + "\r\n" +
                              std::string("x\0y|z", 5) + "\r\nafter zero\r\n" +
                              std::string(1 << 20, 'w') + "|" + "\r\n";
    Write(Path(), bytes);
    LinkFile file(Path());
    EntryList list;
    file.Load(list);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3], "after zero");
    EXPECT_EQ(list[4].size(), (1u << 20) + 1);
    file.Save(list);
    EXPECT_EQ(Read(Path()), bytes);
}

TEST_F(LinkFileTest, HundredThousandLines) {
    EntryList list;
    for (int i = 0; i < 100000; ++i) {
        std::string name = "n";  // not "n" + ...: GCC 12 warns wrongly about that (-Wrestrict)
        list.push_back(MakeEntry(name.append(std::to_string(i)), "t"));
    }
    list[500] = "";
    LinkFile file(Path());
    file.Save(list);
    EntryList back;
    file.Load(back);
    EXPECT_EQ(back, list);
}

// A reload replaces whatever the list held, loaded or added: only the file's lines remain.
TEST_F(LinkFileTest, ReloadOverAnEarlierListGivesExactlyTheFile) {
    const std::string l40(40, 'L');
    const std::string l90 = MakeEntry("Длинное имя", "https://example.org/some/where");
    struct Case {
        EntryList before;
        EntryList file;
    } cases[] = {
        {{"a", l40, "b"}, {l90, "x", l90 + "2", l90 + "3", "y"}},  // more and longer
        {{l90, l90, l90, l90}, {"p", "", "q"}},                    // fewer and shorter
        {{l90}, {}},
        {{}, {l40, "z"}},
        {{"same", "same"}, {"same", "same"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        LinkFile file(Path());
        file.Save(c.file);
        EntryList list = c.before;
        file.Load(list);
        EXPECT_EQ(list, c.file);
    }
}

// Files of 3 MiB with line ends of every kind across every 4 KiB boundary, a page's and a 64-byte
// block's edge (each kind at each boundary in one of the files): loading gives what splitting the
// bytes gives, into an empty list and over a full one.
TEST_F(LinkFileTest, LinesAcrossPageEdgesOfALargeFileAreJoined) {
    const char* cuts[] = {"\r\n", "\rx", "x\n", "\n\r", "xy", "\r\r"};  // each straddles a boundary
    for (std::size_t shift = 0; shift < std::size(cuts); ++shift) {
        SCOPED_TRACE(shift);
        std::mt19937 rng(static_cast<unsigned>(shift));
        const std::string alphabet = "ab\r\n";
        std::string bytes;
        for (int i = 0; i < (3 << 20); ++i) bytes.push_back(alphabet[rng() % alphabet.size()]);
        for (std::size_t at = 4096, k = shift; at + 1 < bytes.size(); at += 4096, ++k)
            bytes.replace(at - 1, 2, cuts[k % std::size(cuts)]);
        bytes += "tail without a line end";
        Write(Path(), bytes);
        const EntryList expected = LinkFile::SplitLines(bytes);

        EntryList fresh;
        LinkFile(Path()).Load(fresh);
        EXPECT_EQ(fresh, expected);
        EntryList reused(expected.size() / 2, "old");
        LinkFile(Path()).Load(reused);
        EXPECT_EQ(reused, expected);
    }
}

TEST_F(LinkFileTest, EmptyListIsAnEmptyFile) {
    Write(Path(), "old\r\n");
    LinkFile(Path()).Save({});
    EXPECT_TRUE(fs::exists(Path()));
    EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(LinkFileTest, EnsureExistsCreatesAMissingFileAndLeavesAnExistingOneAlone) {
    LinkFile file(Path());
    file.EnsureExists();
    ASSERT_TRUE(fs::is_regular_file(Path()));
    EXPECT_EQ(fs::file_size(Path()), 0u);

    const std::string bytes = "a\nb";  // no CR, no final line end: must stay so
    Write(Path(), bytes);
    file.EnsureExists();
    EXPECT_EQ(Read(Path()), bytes);
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(LinkFileTest, DefaultFileIsListLinkInTheWorkingDirectory) {
    const auto old = fs::current_path();
    fs::current_path(dir_);
    LinkFile file;
    file.EnsureExists();
    fs::current_path(old);
    EXPECT_TRUE(fs::exists(dir_ / "list.link"));
}

// The reason is the system's own wording, which differs between systems (exact texts are checked
// where they are known, in the POSIX tests).
TEST_F(LinkFileTest, FailuresSayWhatFailedWithTheFullPathAndTheReason) {
    const fs::path missing = dir_ / "gone" / "list.link";

    EntryList list{"kept"};
    EXPECT_FALSE(
        FailureReason([&] { LinkFile(missing).Load(list); }, "Cannot open file", missing).empty());
    EXPECT_EQ(list, EntryList{"kept"});

    LinkFile file(missing);
    EXPECT_FALSE(
        FailureReason([&] { file.EnsureExists(); }, "Cannot create file", missing).empty());
    EXPECT_FALSE(FailureReason([&] { file.Save({"x"}); }, "Cannot create file", missing).empty());
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

TEST_F(LinkFileTest, NameTakenByADirectory) {
    fs::create_directory(Path());
    Write(Path() / "inside", "keep");
    LinkFile file(Path());
    EntryList list{"kept"};
    EXPECT_EQ(FailureReason([&] { file.Load(list); }, "Cannot open file", Path()),
              "Is a directory");
    EXPECT_EQ(list, EntryList{"kept"});
    EXPECT_FALSE(FailureReason([&] { file.EnsureExists(); }, "Cannot create file", Path()).empty());
    EXPECT_FALSE(FailureReason([&] { file.Save({"x"}); }, "Cannot create file", Path()).empty());
    EXPECT_EQ(Read(Path() / "inside"), "keep");
    EXPECT_EQ(FilesInDir(), 1u);
}

// A file of exactly the limit loads, one byte more is refused; a sparse file above the real limit
// is refused before anything is read (reading it would take seconds and a quarter of a GiB).
TEST_F(LinkFileTest, FilesAboveTheSizeLimitAreRefused) {
    const std::string line(998, 'a');
    Write(Path(), line + "\r\n");
    EntryList list{"kept"};
    LinkFile(Path(), 1000).Load(list);
    EXPECT_EQ(list, EntryList{line});

    Write(Path(), line + "\r\nb");
    EXPECT_EQ(FailureReason([&] { LinkFile(Path(), 1000).Load(list); }, "Cannot open file", Path()),
              "File too large (more than 1000 bytes)");
    EXPECT_EQ(list, EntryList{line});

    fs::resize_file(Path(), LinkFile::kMaxSize + 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureReason([&] { LinkFile(Path()).Load(list); }, "Cannot open file", Path()),
              "File too large (more than 256 MiB)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(list, EntryList{line});
}

}  // namespace
}  // namespace trevalo::store
