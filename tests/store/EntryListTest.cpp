// The list in memory: lines loaded into one buffer and lines added or changed later must stay valid
// through every edit, move and copy, and come back byte for byte whether or not they are stored
// without their separator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "LinkFileFixture.h"
#include "store/Entry.h"
#include "store/LinkFile.h"

namespace trevalo::store {
namespace {

TEST(EntryListTest, EditsOnALoadedListKeepEveryOtherLine) {
    EntryList list = LinkFile::SplitLines("one\r\ntwo\r\nthree\r\n");
    list.push_back("four");
    list.Replace(1, "TWO, now much longer than the line it replaces");
    list.Erase(0);
    list.Replace(2, "4");
    EXPECT_EQ(list, (std::vector<std::string>{"TWO, now much longer than the line it replaces",
                                              "three", "4"}));
    EXPECT_THROW(list.Replace(3, "x"), std::out_of_range);
    EXPECT_THROW(list.Erase(3), std::out_of_range);
    EXPECT_EQ(list.size(), 3u);
}

TEST(EntryListTest, ShortAddedLinesSurviveMovesAndGrowth) {
    // Lines short enough to be kept inside a string object itself are the ones a careless
    // container would leave dangling when it moves.
    EntryList list;
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        list.push_back(std::to_string(i));
        expected.push_back(std::to_string(i));
    }
    EntryList moved = std::move(list);
    moved.push_back("last");
    expected.push_back("last");
    EXPECT_EQ(moved, expected);
}

TEST(EntryListTest, ACopyIsIndependentOfItsOriginal) {
    EntryList original = LinkFile::SplitLines("a\r\nb\r\n");
    original.push_back("c");
    const EntryList copy = original;
    original.Replace(0, "changed");
    original = EntryList{};
    EXPECT_EQ(copy, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(original.empty());

    EntryList assigned{"x"};
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    EXPECT_NE(assigned, EntryList({"a", "b"}));
    EXPECT_NE(assigned, EntryList({"a", "b", "c", ""}));
}

// Lines where storing without the separator can go wrong: near misses of the separator, bars and
// zero bytes where the name's end is looked for, separators at the ends.
struct StoredLine {
    const char* what;
    std::string line;
};

std::vector<StoredLine> StoredLines() {
    const std::string spaces69(69, ' ');
    return {
        {"as the editor makes it", MakeEntry("Mail", "https://mail.example/?a=1")},
        {"69 spaces before the bar", "name" + spaces69 + "|target"},
        {"71 spaces before the bar", "name" + spaces69 + "  |target"},
        {"a bar in the name", MakeEntry("a|b", "target")},
        {"a bar as the name's first byte", MakeEntry("|a", "target")},
        {"no bar at all", "hand edited, no bar"},
        {"a hand-edited bar", "hand|edited"},
        {"an empty name", MakeEntry("", "target")},
        {"an empty target", MakeEntry("name", "")},
        {"the separator alone", std::string(LinkSeparator)},
        {"two separators", MakeEntry(MakeEntry("a", "b"), "c")},
        {"a separator in the target", MakeEntry("a", "b" + std::string(LinkSeparator))},
        {"a zero byte in the name", MakeEntry(std::string("ze\0ro", 5), "target")},
        {"a zero byte in the target", MakeEntry("name", std::string("t\0t", 3))},
        {"a name of spaces", MakeEntry("   ", "target")},
        {"an empty line", ""},
        {"a name of 100 000 bytes", MakeEntry(std::string(100'000, 'n'), "target")},
    };
}

const std::string kFirst = MakeEntry("first", "1");
const std::string kLast = MakeEntry("last", "2");

// One line in every form the list can hold it in: loaded, packed, added, inserted and replaced
// in a loaded and in a packed list, copied from another list's line, in a copy of the list.
std::vector<std::pair<std::string, EntryList>> Forms(const std::string& line) {
    const std::string file = kFirst + "\r\n" + line + "\r\n" + kLast + "\r\n";
    std::vector<std::pair<std::string, EntryList>> forms;
    forms.emplace_back("loaded", LinkFile::SplitLines(file));
    EntryList packed = LinkFile::SplitLines(file);
    packed.Pack();
    forms.emplace_back("loaded, then packed", packed);

    forms.emplace_back("added", EntryList{kFirst, line, kLast});
    EntryList inserted = LinkFile::SplitLines(kFirst + "\r\n" + kLast);
    inserted.Pack();
    inserted.Insert(1, line);
    forms.emplace_back("inserted into a packed list", std::move(inserted));
    for (const bool pack : {false, true}) {
        EntryList replaced = LinkFile::SplitLines(file);
        if (pack) replaced.Pack();
        replaced.Replace(1, "something else" + std::string(LinkSeparator) + "x");
        replaced.Replace(1, line);
        forms.emplace_back(pack ? "replaced in a packed list" : "replaced in a loaded list",
                           std::move(replaced));
    }
    EntryList copied{kFirst};
    copied.push_back(packed[1]);
    copied.Insert(2, packed[2]);
    forms.emplace_back("copied from a packed list's lines", std::move(copied));
    const EntryList loaded = LinkFile::SplitLines(file);
    forms.emplace_back("a copy of the loaded list", EntryList(loaded));
    return forms;
}

TEST(EntryListTest, EveryFormGivesBackTheLineByteForByte) {
    for (const auto& [what, line] : StoredLines()) {
        for (auto& [form, list] : Forms(line)) {
            SCOPED_TRACE(std::string(what) + ", " + form);
            ASSERT_EQ(list.size(), 3u);
            EXPECT_EQ(list[1].str(), line);
            EXPECT_EQ(list[1].size(), line.size());
            EXPECT_TRUE(list[1] == Line(line));
            EXPECT_EQ(list[0].str(), kFirst);
            EXPECT_EQ(list[2].str(), kLast);
            EXPECT_EQ(LinkFile::JoinLines(list), kFirst + "\r\n" + line + "\r\n" + kLast + "\r\n");
            const std::size_t cut = std::min<std::size_t>(line.size(), 3);
            EXPECT_EQ(list[1].substr(cut), line.substr(cut));
            EXPECT_EQ(list[1].substr(0, 80), line.substr(0, 80));

            // What the search reads of it is what it reads of the line itself.
            const SearchName name = list.NameForSearch(1);
            const SearchName expected = SearchName::Of(line);
            EXPECT_EQ(name.bytes, expected.bytes);
            EXPECT_EQ(name.spaces, expected.spaces);
            EXPECT_EQ(name.bar, expected.bar);

            list.Erase(0);
            list.Pack();
            EXPECT_EQ(list, (std::vector<std::string>{line, kLast}));
        }
    }
}

TEST(EntryListTest, LinesCompareByTheirBytesHoweverTheyAreStored) {
    // Of one size, cut in the same or in other places.
    EntryList packed{MakeEntry("a", "bc"), MakeEntry("a", "cb"), MakeEntry("ab", "c"),
                     MakeEntry("a", "bcd")};
    const EntryList loaded = LinkFile::SplitLines(LinkFile::JoinLines(packed));
    for (std::size_t i = 0; i < packed.size(); ++i)
        for (std::size_t j = 0; j < loaded.size(); ++j)
            EXPECT_EQ(packed[i] == loaded[j], i == j) << i << " " << j;
    EXPECT_TRUE(packed[0] == Line("a" + std::string(LinkSeparator) + "bc"));
    EXPECT_TRUE(packed[0] == Line("a", "bc"));
    EXPECT_FALSE(packed[0] == Line("a", "cb"));
    EXPECT_FALSE(packed[0] == Line("a" + std::string(LinkSeparator) + "b"));
}

// Packing moves each line up in the loaded buffer over the separators before it, which only works
// for lines in the buffer's order; lines given out of order, or twice, are packed into a copy.
TEST(EntryListTest, LinesGivenOutOfTheirBuffersOrderArePackedAsWell) {
    const std::string bytes = MakeEntry("one", "1") + MakeEntry("two", "2") + "three";
    const std::string_view all(bytes);
    const std::string_view one = all.substr(0, 75), two = all.substr(75, 75),
                           three = all.substr(150);
    const std::vector<std::vector<std::string_view>> orders = {
        {one, two, three}, {three, two, one}, {two, two, one}, {one, all, three}};
    for (const auto& order : orders) {
        auto buffer = EntryList::AllocateBytes(bytes.size());
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        std::vector<std::string_view> lines;
        std::vector<std::string> expected;
        for (const std::string_view line : order) {
            lines.push_back(
                std::string_view(buffer.get() + (line.data() - bytes.data()), line.size()));
            expected.emplace_back(line);
        }
        EntryList list(std::move(buffer), bytes.size(), lines);
        EXPECT_EQ(list, expected);
        list.Pack();
        EXPECT_TRUE(list.Packed());
        EXPECT_EQ(list, expected);
    }
}

TEST_F(LinkFileTest, APackedListSavesTheFileItWasLoadedFrom) {
    std::string file;
    for (const auto& [what, line] : StoredLines()) file += line + "\r\n";
    Write(Path(), file);
    LinkFile linkFile(Path());
    EntryList list;
    linkFile.Load(list);
    EXPECT_FALSE(list.Packed());
    list.Pack();
    EXPECT_TRUE(list.Packed());
    linkFile.Save(list);
    EXPECT_EQ(Read(Path()), file);
}

}  // namespace
}  // namespace trevalo::store
